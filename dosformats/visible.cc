#include "dosformats/visible.h"

#include <algorithm>

namespace vemo::dosformats {

std::string visible(std::string_view text) {
  // Most texts hold no control byte, and are copied as they are.
  if (std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      })) {
    return std::string(text);
  }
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
