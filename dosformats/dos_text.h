// DOS text mode: what a DOS program writes as LF reaches its file or
// standard output as CR LF, whatever bytes stand around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace vemo::dosformats {

// `text`, fixed when the program is built, as DOS text mode writes it:
// each LF as CR LF, in `Size` bytes. Worked out at compile time, where a
// wrong size stops the build (the constant evaluation reaches
// std::abort()).
template <std::size_t Size>
constexpr std::array<char, Size> dos_text(std::string_view text) {
  std::array<char, Size> out{};
  std::size_t at = 0;
  for (const char c : text) {
    if (c == '\n') {
      if (at == Size) std::abort();  // longer than its size
      out[at++] = '\r';
    }
    if (at == Size) std::abort();
    out[at++] = c;
  }
  if (at != Size) std::abort();  // shorter than its size
  return out;
}

}  // namespace vemo::dosformats
