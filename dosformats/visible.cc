#include "dosformats/visible.h"

namespace vemo::dosformats {

std::string visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      shown += '^';
      shown += static_cast<char>(byte + '@');
    } else if (byte == 0x7F) {
      shown += "^?";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace vemo::dosformats
