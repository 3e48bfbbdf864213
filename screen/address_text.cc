#include "screen/address_text.h"

#include "screen/screen_templates.h"

namespace vemo::screen {

std::string normalise_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ') {
      c = '.';
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (byte < 0x20 || byte == 0x7F) {
      c = '?';
    }
  }
  return out;
}

bool place_address(std::string& row, std::string_view address) {
  constexpr std::size_t kCells = box_row::kInteriorCells;
  const bool fits = address.size() <= kCells;
  if (!fits) address = address.substr(0, kCells);
  const std::size_t start =
      address.size() < kCells ? (kCells + 2 - address.size()) / 2 : 0;
  row.replace(box_row::kInteriorAt + start, address.size(), address);
  return fits;
}

}  // namespace vemo::screen
