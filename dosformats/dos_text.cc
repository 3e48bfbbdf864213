#include "dosformats/dos_text.h"

namespace vemo::dosformats {

void append_dos_text(std::string& out, std::string_view text) {
  // Whole runs between line feeds are copied at once.
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    out.append(text.substr(0, lf));
    out.append("\r\n");
    text.remove_prefix(lf + 1);
  }
  out.append(text);
}

std::string to_dos_text(std::string_view text) {
  std::string out;
  append_dos_text(out, text);
  return out;
}

}  // namespace vemo::dosformats
