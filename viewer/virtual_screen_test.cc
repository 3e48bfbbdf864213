#include "viewer/virtual_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo::viewer {
namespace {

// The glyphs of `row` from `column` on, `count` of them.
std::string glyphs(const VirtualScreen& s, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) out += s.at(row, c).glyph;
  return out;
}

VirtualScreen played(std::string_view bytes) {
  VirtualScreen screen;
  screen.play(bytes);
  return screen;
}

TEST(VirtualScreen, WrapsAsSoonAsColumnEightyIsWritten) {
  const VirtualScreen s = played(std::string(80, 'a') + "\x1b[sb");
  EXPECT_EQ(glyphs(s, 0, 0, 80), std::string(80, 'a'));
  // The cursor is already on the next row: saved there, 'b' written there.
  EXPECT_EQ(s.at(1, 0).glyph, 'b');
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  // 79 characters and a CR LF make one row, not two.
  const VirtualScreen t = played(std::string(79, 'a') + "\r\nb");
  EXPECT_EQ(t.at(1, 0).glyph, 'b');
}

TEST(VirtualScreen, SaveAndRestoreAcrossALineEndKeepTheColours) {
  // Saved at column 62 of row 0; CR LF moves to row 1; restore comes back
  // to row 0 column 62, in the colour set since, not the one saved.
  const VirtualScreen s =
      played("\x1b[31m" + std::string(62, 'x') + "\x1b[s\r\n\x1b[32m\x1b[uyz");
  EXPECT_EQ(s.at(0, 62).glyph, 'y');
  EXPECT_EQ(s.at(0, 63).glyph, 'z');
  EXPECT_EQ(s.at(0, 62).attributes.foreground, 2);
  EXPECT_EQ(s.at(0, 61).attributes.foreground, 1);
  EXPECT_EQ(s.at(1, 0).glyph, ' ');
}

TEST(VirtualScreen, CursorMovesStopAtTheEdges) {
  const struct {
    std::string bytes;
    int row, column;
  } cases[] = {
      {"\x1b[5A", 0, 0},    {"ab\x1b[255D", 0, 0},
      {"\x1b[200C", 0, 79}, {"\x1b[62C", 0, 62},
      {"\x1b[C", 0, 1},  // no number means one
      {"\x1b[100B", 24, 0}, {"\x1b[3;5H", 2, 4},
      {"\x1b[;7f", 0, 6},   {"\x1b[9;999H", 8, 79},
      {"\x1b[0;0H", 0, 0},  {"\r\n\r\n\x1b[A", 1, 0},
      {"abc\b\b", 0, 1},    {"\b", 0, 0},
      {"a\t", 0, 8},        {std::string(78, ' ') + "\t", 0, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const VirtualScreen s = played(c.bytes);
    EXPECT_EQ(s.cursor_row(), c.row);
    EXPECT_EQ(s.cursor_column(), c.column);
  }
}

TEST(VirtualScreen, GraphicRendition) {
  const VirtualScreen s = played(
      "\x1b[1;33;44mA\x1b[0mB\x1b[5;7mC\x1b[mD\x1b[35;1mE\x1b[38;5;9mF\x1b[47m"
      "G\x1b[0;94;5mH\x1b[22;25mI\x1b[1;34mJ");
  const struct {
    int column;
    Attributes attributes;
  } cases[] = {
      {0, {3, 4, true, false, false}},  // bold yellow on blue
      {1, {}},                          // reset
      {2, {7, 0, false, true, true}},   // blink, reverse
      {3, {}},                          // ESC[m resets too
      {4, {5, 0, true, false, false}},
      {5, {5, 0, true, false, false}},  // 38;5;9 is skipped whole
      {6, {5, 7, true, false, false}},
      {7, {4, 0, false, true, false, false, true}},   // 94: bright blue
      {8, {4, 0, false, false, false, false, true}},  // 25: blink off
      {9, {4, 0, true, false, false}},  // 34 takes back 94's brightness
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(s.at(0, c.column).attributes, c.attributes);
  }
  EXPECT_EQ(glyphs(s, 0, 0, 10), "ABCDEFGHIJ");
}

TEST(VirtualScreen, EraseInDisplayAndLine) {
  VirtualScreen s = played("abcdef\r\nghijkl\x1b[1;3H\x1b[K");
  EXPECT_EQ(glyphs(s, 0, 0, 6), "ab    ");
  EXPECT_EQ(glyphs(s, 1, 0, 6), "ghijkl");
  s = played("abcdef\x1b[1;3H\x1b[1K");
  EXPECT_EQ(glyphs(s, 0, 0, 6), "   def");
  s = played("abcdef\r\nghijkl\x1b[44m\x1b[2J");
  EXPECT_EQ(glyphs(s, 0, 0, 6), "      ");
  EXPECT_EQ(s.at(1, 3).attributes.background, 4);  // the current background
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_column(), 0);
  s = played("ab\fc");
  EXPECT_EQ(glyphs(s, 0, 0, 2), "c ");
}

TEST(VirtualScreen, SkipsWhatItDoesNotShow) {
  const VirtualScreen s =
      played(std::string("a\x01\x07\x1b[?25lb\x1b[2mc\x1b"
                         "d\x7f",
                         18));
  EXPECT_EQ(glyphs(s, 0, 0, 5), "abcd\x7f");
}

TEST(VirtualScreen, CtrlZAndSauceEndTheScreen) {
  EXPECT_EQ(played("ab\x1A"
                   "cd")
                .at(0, 2)
                .glyph,
            ' ');
  std::string sauce = "SAUCE00" + std::string(121, 'S');
  sauce[104] = 1;  // one comment line before the record
  const std::string file =
      "ab" + std::string("COMNT") + std::string(64, 'c') + sauce;
  const VirtualScreen s = played(file);
  EXPECT_EQ(glyphs(s, 0, 0, 4), "ab  ");
  EXPECT_EQ(without_sauce(file), "ab");
  EXPECT_EQ(without_sauce("no record"), "no record");
}

TEST(VirtualScreen, StaysBoundedWhateverTheFile) {
  const VirtualScreen s = played(std::string(5000, '\n') + "end");
  EXPECT_EQ(static_cast<int>(s.rows().size()), kMaxRows);
  EXPECT_EQ(glyphs(s, kMaxRows - 1, 0, 3), "end");
}

}  // namespace
}  // namespace vemo::viewer
