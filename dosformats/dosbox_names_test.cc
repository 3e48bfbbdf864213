#include "dosformats/dosbox_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::dosformats {
namespace {

// Folders as the host listed them, and the names DOSBox 0.74 showed for
// them in DIR: one counter for a stem whatever the extension, in the
// host's order; a "~" or a blank makes any name long.
TEST(DosboxNames, AsDosboxShowsAFolder) {
  const struct {
    std::vector<std::string> listed;
    std::vector<std::string> shown;
  } cases[] = {
      {{"My.Long.Name.txt", "short", "abcdefgh.ansi", "TextFiles",
        "abcdefghij.asc", "abcdefghij.ans", "a b", "ALLCAPSLONGNAME",
        "Text Files", "textfiles2", "x.y.z", "abcdefghijk", "TEXTFI~1",
        "lower.txt", ".hidden"},
       {"MY~1.TXT", "SHORT", "ABCDEF~1.ANS", "TEXTFI~1", "ABCDEF~2.ASC",
        "ABCDEF~3.ANS", "AB~1", "ALLCAP~1", "TEXTFI~2", "TEXTFI~3", "X.Y.Z",
        "ABCDEF~4", "TEXTFI~4", "LOWER.TXT", "HIDDEN~1"}},
      {{"a..b", "abcdefgh.text", "mixed.Txt", "a,b c", "ABCDEFGHI", "a+b",
        "name.tx~", "ab.cdefghijk.txt", ".x.y"},
       {"A..B", "ABCDEF~1.TEX", "MIXED.TXT", "A,BC~1", "ABCDEF~2", "A+B",
        "NAME.TX~", "AB~1.TXT", ".X.Y"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosbox_names(c.listed), c.shown);
  }
  // Past nine, the stem gives way to the number.
  std::vector<std::string> many;
  for (int i = 1; i <= 11; ++i) many.push_back("aaaaaaaaa" + std::to_string(i));
  const std::vector<std::string> shown = dosbox_names(many);
  EXPECT_EQ(shown[8], "AAAAAA~9");
  EXPECT_EQ(shown[9], "AAAAA~10");
}

TEST(DosboxNames, WhatMayStandBehindAShortName) {
  EXPECT_TRUE(looks_like_short_name("TEXTFI~1"));
  EXPECT_TRUE(looks_like_short_name("abcde~12.ans"));
  for (const char* not_short : {"TEXTFILE", "~1", "TEXT~", "TEXT~0", "TEXT~1X",
                                "TOOLONGST~1", "TEXT~1.ANSI"}) {
    EXPECT_FALSE(looks_like_short_name(not_short)) << not_short;
  }
  EXPECT_TRUE(may_stand_behind("TextFiles", "TEXTFI~1"));
  EXPECT_TRUE(may_stand_behind("Text Files", "textfi~7"));
  EXPECT_TRUE(may_stand_behind("abcdefgh.ansi", "ABCDEF~3.ANS"));
  EXPECT_FALSE(may_stand_behind("abcdefgh.ansi", "ABCDEF~3"));
  EXPECT_FALSE(may_stand_behind("abcdefghij.asc", "ABCDEF~1.ANS"));
  EXPECT_FALSE(may_stand_behind("TEXTFILE", "TEXTFI~1"));  // shown as itself
  EXPECT_TRUE(may_stand_behind("aaaaaaaaa10", "AAAAA~10"));
}

}  // namespace
}  // namespace vemo::dosformats
