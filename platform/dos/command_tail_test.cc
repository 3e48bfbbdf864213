#include "platform/dos/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::platform::dos {
namespace {

// The arguments as strings, from a buffer of just the room the split
// asks for, with a guard byte after it.
std::vector<std::string> words_of(std::string_view tail) {
  std::vector<char> out(tail.size() + 2, '#');
  const std::size_t count = split_command_tail(tail, out.data());
  EXPECT_EQ(out.back(), '#') << "written past its room";
  std::vector<std::string> words;
  for (const char* word = out.data(); words.size() < count;
       word += words.back().size() + 1) {
    words.emplace_back(word);
  }
  return words;
}

TEST(DosCommandTail, SplitAsDosCompilersSplitIt) {
  const struct {
    std::string_view tail;
    std::vector<std::string> words;
  } cases[] = {
      {" 1 @bbs.example.org /CC:\\RA\\VEMO.COL",
       {"1", "@bbs.example.org", "/CC:\\RA\\VEMO.COL"}},
      {"\t1  \t @host  ", {"1", "@host"}},  // runs of blanks, either kind
      {"", {}},
      {"   ", {}},
      {"1 \"@my host\" /C\"C:\\MY COLS\\V.COL\"",
       {"1", "@my host", "/CC:\\MY COLS\\V.COL"}},  // quotes keep blanks
      {"1 \"\" 2", {"1", "", "2"}},                 // "" is an argument
      {"\"\"", {""}},
      {"a\\\"b", {"a\\b"}},  // a backslash escapes nothing
      {"\"open to the end", {"open to the end"}},
      {"a b c d e", {"a", "b", "c", "d", "e"}},  // the most for its size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(words_of(c.tail), c.words);
  }
}

}  // namespace
}  // namespace vemo::platform::dos
