// The node number, the first command-line argument.
#pragma once

#include <cstdint>
#include <string_view>

namespace vemo::driver {

inline constexpr std::int16_t kFirstNode = 1;
inline constexpr std::int16_t kLastNode = 9;

// Converts `text` the way the DOS C library's strtol read it into a 32-bit
// long, kept to its low 16 bits: leading white space skipped, one optional
// sign, then decimal digits up to the first other character. The value
// wraps modulo 2^32 instead of saturating, and no digits give 0, so
// "3x" is 3, " 3" is 3, "- 3" is 0 and 65537 is 1.
std::int16_t convert_node_number(std::string_view text);

bool is_valid_node(std::int16_t node);

}  // namespace vemo::driver
