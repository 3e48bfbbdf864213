#include "platform/dos/bios_console.h"

#include "platform/dos/dos_calls.h"

namespace vemo::platform::dos {
namespace {

// Light grey on black, the attribute DOS's own output uses.
constexpr std::uint8_t kNormal = 0x07;
// A cursor shape whose start line has bit 5 set is not drawn.
constexpr std::uint16_t kNoCursor = 0x2000;
// Where the BIOS keeps the screen's columns and its last row's number.
constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kColumnsWord = 0x4A;
constexpr std::uint16_t kLastRowByte = 0x84;

struct VideoResult {
  std::uint16_t cx;
  std::uint16_t dx;
};

// INT 10h on page 0; the BIOS keeps every register but those it answers
// in, which some BIOSes also use to scroll (hence bp's clobber).
VideoResult int10(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                  std::uint16_t dx = 0) {
  std::uint32_t a = ax, b = bx, c = cx, d = dx;
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(a), "+b"(b), "+c"(c), "+d"(d)
               :
               : "memory", "cc");
  return {static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(d)};
}

}  // namespace

BiosConsole::BiosConsole() {
  const int columns = read_far_word(kBiosData, kColumnsWord);
  if (columns >= 40 && columns <= 132) columns_ = columns;
  // Machines before the EGA leave the byte 0: their screens have 25 rows.
  const int last_row = read_far(kBiosData, kLastRowByte);
  if (last_row >= 24 && last_row < 60) rows_ = last_row + 1;
  const VideoResult cursor = int10(0x0300);
  cursor_shape_ = cursor.cx;
  row_ = cursor.dx >> 8;
  column_ = cursor.dx & 0xFF;
}

void BiosConsole::set_colour(int colour) {
  // Foreground and blink; the background stays black.
  attribute_ = static_cast<std::uint8_t>((colour & 0x0F) |
                                         ((colour & kBlink) != 0 ? 0x80 : 0));
}

void BiosConsole::print(std::string_view text) {
  for (const char glyph : text) put(glyph);
  place_cursor();
}

void BiosConsole::put(char glyph) {
  switch (glyph) {
    case '\n':
      line_feed();
      return;
    case '\r':
      column_ = 0;
      return;
    case '\a':
      // The BIOS's teletype output sounds the bell for BEL.
      int10(0x0E07);
      return;
    default:
      break;
  }
  place_cursor();
  int10(static_cast<std::uint16_t>(0x0900 | static_cast<std::uint8_t>(glyph)),
        attribute_, 1);
  if (++column_ == columns_) {
    column_ = 0;
    line_feed();
  }
}

void BiosConsole::line_feed() {
  if (row_ < rows_ - 1) {
    ++row_;
    return;
  }
  // At the bottom the screen moves up a row, the new one blank.
  int10(0x0601, kNormal << 8, 0,
        static_cast<std::uint16_t>(((rows_ - 1) << 8) | (columns_ - 1)));
}

void BiosConsole::place_cursor() {
  int10(0x0200, 0, 0, static_cast<std::uint16_t>((row_ << 8) | column_));
}

void BiosConsole::clear_screen() {
  int10(0x0600, kNormal << 8, 0,
        static_cast<std::uint16_t>(((rows_ - 1) << 8) | (columns_ - 1)));
  row_ = 0;
  column_ = 0;
  place_cursor();
}

void BiosConsole::hide_cursor() {
  if (cursor_hidden_) return;
  int10(0x0100, 0, kNoCursor);
  cursor_hidden_ = true;
}

void BiosConsole::restore_cursor() {
  place_cursor();
  if (cursor_hidden_) int10(0x0100, 0, cursor_shape_);
  cursor_hidden_ = false;
  attribute_ = kNormal;
}

}  // namespace vemo::platform::dos
