// The command tail DOS hands a program (up to 127 bytes after its name,
// in the program segment prefix), split into arguments as DOS's C
// compilers split it: at spaces and tabs, with double quotes keeping
// blanks inside an argument (the quotes themselves dropped, "" an empty
// argument). Backslashes are kept as they are: they are DOS's separators,
// not escapes. Pure, so that it is tested on any host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo::platform::dos {

inline std::vector<std::string> split_command_tail(std::string_view tail) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < tail.size()) {
    while (at < tail.size() && is_blank(tail[at])) ++at;
    if (at == tail.size()) break;
    // The runs between quotes, each appended whole.
    std::string word;
    bool quoted = false;
    std::size_t run = at;
    for (; at < tail.size() && (quoted || !is_blank(tail[at])); ++at) {
      if (tail[at] == '"') {
        word.append(tail.substr(run, at - run));
        quoted = !quoted;
        run = at + 1;
      }
    }
    word.append(tail.substr(run, at - run));
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace vemo::platform::dos
