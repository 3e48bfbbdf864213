/*
 * Turns argument text into a signed 16-bit number without ever reporting an error, so the range
 * test must follow the conversion.
 */
#include "driver/node_number.h"

namespace vemo::driver {
namespace {

bool is_white_space(char c) {
  // Listed by hand because isspace depends on the locale and is undefined for negative char
  // values.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

std::int16_t convert_node_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_white_space(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // Unsigned arithmetic wraps modulo 2^32 by definition.
  std::uint32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10U + static_cast<std::uint32_t>(text[at] - '0');
  }
  // Negated before the cut to 16 bits: "-65535" gives 0xFFFF0001, whose low half is 1.
  if (negative) value = 0U - value;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFU));
}

bool is_valid_node(std::int16_t node) {
  return node >= kFirstNode && node <= kLastNode;
}

}  // namespace vemo::driver
