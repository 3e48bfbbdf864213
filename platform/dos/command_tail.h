// The command tail DOS hands a program (up to 127 bytes after its name,
// in the program segment prefix), split into arguments as DOS's C
// compilers split it: at spaces and tabs, with double quotes keeping
// blanks inside an argument (the quotes themselves dropped, "" an empty
// argument). Backslashes are kept as they are: they are DOS's separators,
// not escapes. Pure, so that it is tested on any host.
#pragma once

#include <cstddef>
#include <string_view>

namespace vemo::platform::dos {

// The most arguments a tail of 127 bytes holds: one byte and a blank each.
inline constexpr std::size_t kMostTailWords = 64;

// Writes the arguments of `tail` into `out` one after the other, each
// ended by a NUL, and returns how many there are. `out` needs room for
// tail.size() + 1 bytes: an argument takes no more than the bytes it came
// from, and its NUL the blank or the end after it. In place rather than
// as a vector of strings, which took a run of VEMO.EXE 5% of its cycles on
// a 386 (bench/dos_profile.sh) and 1 KiB of its code.
inline std::size_t split_command_tail(std::string_view tail, char* out) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t words = 0;
  std::size_t at = 0;
  while (at < tail.size()) {
    while (at < tail.size() && is_blank(tail[at])) ++at;
    if (at == tail.size()) break;
    bool quoted = false;
    for (; at < tail.size() && (quoted || !is_blank(tail[at])); ++at) {
      if (tail[at] == '"') {
        quoted = !quoted;
      } else {
        *out++ = tail[at];
      }
    }
    *out++ = '\0';
    ++words;
  }
  return words;
}

}  // namespace vemo::platform::dos
