#include "platform/ansi_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosformats/cp437.h"

namespace vemo::platform {
namespace {

constexpr std::string_view kHide = "\x1b[?25l";
constexpr std::string_view kClear = "\x1b[2J\x1b[H";
constexpr std::string_view kShowAfterReset = "\x1b[0m\x1b[?25h";
constexpr std::string_view kSquareBullet = "\xE2\x96\xA0";  // U+25A0

TEST(ChooseConsoleMode, FromTheHostsFacts) {
  using M = ConsoleMode;
  const struct {
    bool terminal;
    std::optional<std::string_view> no_color, term;
    ConsoleMode mode;
  } cases[] = {
      {false, std::nullopt, "xterm", M::kPlain},
      {false, "1", "xterm", M::kPlain},
      {true, std::nullopt, "xterm", M::kFull},
      {true, std::nullopt, std::nullopt, M::kFull},
      {true, "", "xterm", M::kFull},  // an empty NO_COLOR does not count
      {true, "1", "xterm", M::kNoColour},
      {true, std::nullopt, "dumb", M::kPlain},
      {true, "1", "dumb", M::kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.terminal << " " << c.no_color.value_or("-") << " "
                 << c.term.value_or("-"));
    EXPECT_EQ(choose_console_mode(c.terminal, c.no_color, c.term), c.mode);
  }
}

TEST(ColourSequence, PcPaletteToAnsiForeground) {
  const struct {
    int colour;
    std::string_view sgr;
  } cases[] = {
      {0, "\x1b[30;25m"},  {1, "\x1b[34;25m"},  {2, "\x1b[32;25m"},
      {3, "\x1b[36;25m"},  {4, "\x1b[31;25m"},  {6, "\x1b[33;25m"},
      {7, "\x1b[37;25m"},  {8, "\x1b[90;25m"},  {9, "\x1b[94;25m"},
      {11, "\x1b[96;25m"}, {12, "\x1b[91;25m"}, {15, "\x1b[97;25m"},
      {143, "\x1b[97;5m"},  // white, blinking
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(colour_sequence(c.colour), c.sgr);
  }
}

// Runs the same few console calls in `mode` and returns what reached the
// writer.
std::string render(ConsoleMode mode) {
  std::string written;
  AnsiConsole console(mode, [&](std::string_view b) {
    written += b;
    return true;
  });
  console.hide_cursor();
  console.clear_screen();
  console.set_colour(8);
  console.print("\a\n\r \xFE x");
  console.restore_cursor();
  return written;
}

TEST(AnsiConsole, RendersEachModeWithItsSequences) {
  const std::string text = "\a\n\r " + std::string(kSquareBullet) + " x";
  EXPECT_EQ(render(ConsoleMode::kFull),
            std::string(kHide) + std::string(kClear) + "\x1b[90;25m" + text +
                std::string(kShowAfterReset));
  EXPECT_EQ(render(ConsoleMode::kNoColour),
            std::string(kHide) + std::string(kClear) + text + "\x1b[?25h");
  EXPECT_EQ(render(ConsoleMode::kPlain), text);
}

// A console that is not a terminal ends its last line as the run ends,
// so that a log of many runs keeps them apart; a line already ended gets
// no second end.
TEST(AnsiConsole, AConsoleThatIsNoTerminalEndsItsLastLine) {
  const struct {
    std::string printed;
    bool end_last_line;
    std::string written;
  } cases[] = {
      {"\n\r x", true, "\n\r x\n"},
      {"\n\r x\n", true, "\n\r x\n"},
      {"\n\r x", false, "\n\r x"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    std::string written;
    AnsiConsole console(
        ConsoleMode::kPlain,
        [&](std::string_view b) {
          written += b;
          return true;
        },
        c.end_last_line);
    console.print(c.printed);
    console.restore_cursor();
    EXPECT_EQ(written, c.written);
  }
}

TEST(AnsiConsole, HoldsTextUntilFlushed) {
  std::string written;
  AnsiConsole console(ConsoleMode::kPlain, [&](std::string_view b) {
    written += b;
    return true;
  });
  console.print("abc");
  EXPECT_EQ(written, "");
  console.flush();
  EXPECT_EQ(written, "abc");
}

// More text than the console holds goes out in pieces before the flush,
// none of it lost or doubled, each glyph whole.
TEST(AnsiConsole, TextBeyondItsBufferGoesOutInPieces) {
  std::vector<std::string> pieces;
  AnsiConsole console(ConsoleMode::kPlain, [&](std::string_view b) {
    pieces.emplace_back(b);
    return true;
  });
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i % 3 == 0 ? "\xFE" : "ab";
  console.print(text);
  console.print(text);
  EXPECT_FALSE(pieces.empty());  // before the flush
  console.flush();
  std::string expected;
  dosformats::append_cp437_as_utf8(expected, text + text);
  std::string written;
  for (const std::string& piece : pieces) written += piece;
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace vemo::platform
