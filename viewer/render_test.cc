/*
 * Plays short byte strings into a fresh screen, or hands them straight to the plain-text path, and
 * compares the rendered output byte for byte.
 */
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

TEST(RenderPlainText, LinesAsUtf8AndControlBytesMadeVisible) {
  // The last line has no LF in the input but still gains one.
  EXPECT_EQ(render_plain_text("  j\x94rg@abc.de\r\n\r\nend"),
            "  j\xC3\xB6rg@abc.de\n\nend\n");
  EXPECT_EQ(render_plain_text("\x1b[2Jplanted\r\n"), "^[[2Jplanted\n");
}

TEST(Render, ColourModeBoldIsBrightAndEachRowResets) {
  VirtualScreen s;
  s.play("\x1b[1;32;44mA\x1b[0;7;31mB");
  const std::string out = render(s, ViewMode::kColour);
  // Bold green is 90 + 2; reverse swaps red on black into 30;41. B's successor returns to the
  // defaults, leaving 77 more blanks.
  EXPECT_TRUE(out.starts_with("\x1b[0;92;44mA\x1b[0;30;41mB\x1b[0;37;40m "));
  EXPECT_TRUE(out.ends_with(std::string(77, ' ') + "\x1b[0m\n"));
}

// SGR 8 hides text as a DOS ANSI driver does: a concealed cell keeps its
// colours but shows a blank; SGR 0 ends it.
TEST(Render, ConcealedCellsShowAsBlanks) {
  VirtualScreen s;
  s.play("a\x1b[8;44msecret\x1b[0mb\r\n\x1b[8mtail");
  // The second row yields an empty line: its concealed glyphs are trimmed, yet they still make the
  // row count as filled.
  EXPECT_EQ(render(s, ViewMode::kCharacters), "a      b\n\n");
  const std::string colour = render(s, ViewMode::kColour);
  EXPECT_NE(colour.find("\x1b[0;37;44m      \x1b[0;37;40mb"), std::string::npos)
      << colour;
  EXPECT_EQ(colour.find("secret"), std::string::npos);
}

TEST(Render, AnEmptyScreenShowsNothing) {
  VirtualScreen s;
  s.play("\x1b[2J\r\n\r\n");
  EXPECT_EQ(render(s, ViewMode::kCharacters), "");
}

}  // namespace
}  // namespace vemo::viewer
