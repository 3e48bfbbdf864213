#include "screen/address_text.h"

#include <algorithm>

namespace vemo::screen {

namespace {

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// A name's byte as the address shows it.
char normalised(char c) {
  if (c == ' ') return '.';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return is_control(c) ? '?' : c;
}

// A host name's byte as the address shows it.
char host_byte(char c) { return is_control(c) ? '?' : c; }

}  // namespace

std::string normalise_name(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(), normalised);
  return out;
}

std::string address_text(std::string_view name, std::string_view host) {
  // Made at its full size at once: one of the few strings of every run.
  std::string address(name.size() + host.size(), '\0');
  const auto to =
      std::transform(name.begin(), name.end(), address.begin(), normalised);
  std::transform(host.begin(), host.end(), to, host_byte);
  return address;
}

bool shows_as_typed(std::string_view text) {
  return std::none_of(text.begin(), text.end(), is_control);
}

bool place_address(BoxRow& row, std::string_view address) {
  constexpr std::size_t kCells = box_row::kInteriorCells;
  const bool fits = address.size() <= kCells;
  if (!fits) address = address.substr(0, kCells);
  const std::size_t start =
      address.size() < kCells ? (kCells + 2 - address.size()) / 2 : 0;
  std::copy(address.begin(), address.end(),
            row.begin() + static_cast<long>(box_row::kInteriorAt + start));
  return fits;
}

}  // namespace vemo::screen
