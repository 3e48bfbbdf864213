#include "platform/dos/command_tail.h"

#include <gtest/gtest.h>

namespace vemo::platform::dos {
namespace {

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
      {"a\\\"b", {"a\\b"}},  // a backslash escapes nothing
      {"\"open to the end", {"open to the end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(split_command_tail(c.tail), c.words);
  }
}

}  // namespace
}  // namespace vemo::platform::dos
