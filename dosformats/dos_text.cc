/*
 * Turns each LF into CR LF at run time, reserving for text of LFs alone.
 */
#include "dosformats/dos_text.h"

namespace vemo::dosformats {

std::string to_dos_text(std::string_view text) {
  std::string out;
  out.reserve(2 * text.size());
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace vemo::dosformats
