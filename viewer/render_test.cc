#include "viewer/render.h"

#include <gtest/gtest.h>

namespace vemo::viewer {
namespace {

TEST(Render, CharactersOnlyAsUtf8WithoutTrailingBlanks) {
  VirtualScreen s;
  s.play("\x1b[31m\xDC\xDB a \x7f   \r\n\r\n\x1b[0mlast\r\n\r\n");
  EXPECT_EQ(render(s, ViewMode::kCharacters),
            "\xE2\x96\x84\xE2\x96\x88 a \xE2\x8C\x82\n\nlast\n");
}

TEST(Render, ColourModeBoldIsBrightAndEachRowResets) {
  VirtualScreen s;
  s.play("\x1b[1;32;44mA\x1b[0;7;31mB");
  const std::string out = render(s, ViewMode::kColour);
  EXPECT_TRUE(out.starts_with("\x1b[0;92;44mA\x1b[0;30;41mB\x1b[0;37;40m "));
  EXPECT_TRUE(out.ends_with(std::string(77, ' ') + "\x1b[0m\n"));
}

TEST(Render, AnEmptyScreenShowsNothing) {
  VirtualScreen s;
  s.play("\x1b[2J\r\n\r\n");
  EXPECT_EQ(render(s, ViewMode::kCharacters), "");
}

}  // namespace
}  // namespace vemo::viewer
