// Counting what a piece of ANSI text draws, for checks on the templates.
#pragma once

#include <cstddef>
#include <string_view>

namespace vemo::testing {

// The character cells `bytes` draws: every byte but LF and the bytes of
// its escape sequences (ESC "[", parameters, a final letter).
inline int screen_cells(std::string_view bytes) {
  int count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      i += 2;
      while (i < bytes.size() && !((bytes[i] >= 'A' && bytes[i] <= 'Z') ||
                                   (bytes[i] >= 'a' && bytes[i] <= 'z'))) {
        ++i;
      }
    } else if (bytes[i] != '\n') {
      ++count;
    }
  }
  return count;
}

}  // namespace vemo::testing
