// The PC's text screen as DOS programs of the board's kind drive it:
// through the video BIOS (INT 10h), in the PC's own colours, with no ANSI
// driver needed. Text appears at once; there is nothing to flush.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace vemo::platform::dos {

class BiosConsole final : public Console {
 public:
  // Takes the screen's size, the cursor's place and its shape from the
  // BIOS as the program finds them.
  BiosConsole();

  void set_colour(int colour) override;
  void print(std::string_view text) override;
  void clear_screen() override;
  void hide_cursor() override;
  void restore_cursor() override;
  void flush() override {}
  bool lost_text() const override { return false; }

 private:
  void put(char glyph);
  void line_feed();
  void place_cursor();

  int columns_ = 80;
  int rows_ = 25;
  int row_ = 0;
  int column_ = 0;
  std::uint8_t attribute_ = 0x07;
  std::uint16_t cursor_shape_ = 0x0607;
  bool cursor_hidden_ = false;
};

}  // namespace vemo::platform::dos
