#include "driver/node_number.h"

#include <gtest/gtest.h>

namespace vemo::driver {
namespace {

TEST(ConvertNodeNumber, ReadsLikeTheDosLibrary) {
  const struct {
    std::string_view text;
    int expected;
  } cases[] = {
      {"1", 1},
      {"9", 9},
      {"10", 10},
      {"0", 0},
      {"-3", -3},
      {"+4", 4},
      {"3x", 3},
      {" 3", 3},
      {"\t\n\v\f\r 5", 5},
      {"- 3", 0},  // nothing is skipped after the sign
      {"+-3", 0},
      {"x3", 0},
      {"", 0},
      {"/help", 0},
      {"65537", 1},       // 2^16 + 1: the low 16 bits
      {"4294967297", 1},  // 2^32 + 1: wraps without saturating
      {"32768", -32768},  // the low 16 bits are signed
      {"-65535", 1},      // the sign applies after the wrap
      {"00000000000000000000007", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(convert_node_number(c.text), c.expected);
  }
}

TEST(IsValidNode, AcceptsOneToNine) {
  EXPECT_FALSE(is_valid_node(0));
  EXPECT_TRUE(is_valid_node(1));
  EXPECT_TRUE(is_valid_node(9));
  EXPECT_FALSE(is_valid_node(10));
  EXPECT_FALSE(is_valid_node(-3));
}

}  // namespace
}  // namespace vemo::driver
