// An 80-column text screen that plays ANSI screen files the way a DOS ANSI
// driver shows them, so that a modern terminal can be shown the result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace vemo::viewer {

inline constexpr int kColumns = 80;
// A DOS text screen has 25 rows; the virtual one grows as the file fills
// more, as a terminal's scrollback would keep them, up to kMaxRows, past
// which the oldest rows scroll away.
inline constexpr int kScreenRows = 25;
inline constexpr int kMaxRows = 1000;

// ANSI colour numbers 0 to 7: black, red, green, yellow, blue, magenta,
// cyan, white.
struct Attributes {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool concealed = false;  // SGR 8: the cell is drawn blank
  // A bright foreground of later terminals (SGR 90 to 97), which SGR 30 to
  // 37 takes back; a PC screen shows it as it shows bold.
  bool bright = false;

  bool operator==(const Attributes&) const = default;
};

struct Cell {
  char glyph = ' ';  // a code-page-437 byte
  Attributes attributes;

  bool operator==(const Cell&) const = default;
};

using Row = std::array<Cell, kColumns>;

class VirtualScreen {
 public:
  // Plays `bytes` (a whole file) onto the screen: text, control bytes and
  // escape sequences, up to a Ctrl-Z or a trailing SAUCE record.
  void play(std::string_view bytes);

  // The rows written or reached so far, at least one.
  const std::deque<Row>& rows() const { return rows_; }
  const Cell& at(int row, int column) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }

 private:
  void put(char glyph);
  void line_feed();
  // Handles ESC "[" ... at `bytes[at]` (just after the "["); returns the
  // position after the sequence.
  std::size_t control_sequence(std::string_view bytes, std::size_t at);
  void select_graphic_rendition(const std::vector<int>& parameters);
  void erase_in_display(int mode);
  void erase_in_line(int mode);
  void erase(int row, int from_column, int to_column);
  void move_to(int row, int column);
  Row& row(int index);

  std::deque<Row> rows_ = std::deque<Row>(1);
  int row_ = 0;
  int column_ = 0;
  int saved_row_ = 0;
  int saved_column_ = 0;
  Attributes attributes_;
};

// The content of a file with its trailing SAUCE record (and the comment
// block before it) removed; anything else is returned whole.
std::string_view without_sauce(std::string_view bytes);

}  // namespace vemo::viewer
