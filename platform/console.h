// The text console the program talks to: the PC text screen of the DOS
// original, an ordinary terminal (or a log) on the host.
#pragma once

#include <string_view>

namespace vemo::platform {

// PC text palette colour numbers, 0 to 15; adding kBlink makes text blink.
inline constexpr int kBlink = 128;

class Console {
 public:
  virtual ~Console() = default;

  // Makes `colour` (0 to 15, plus kBlink) the colour of the text that
  // follows. The background is never changed.
  virtual void set_colour(int colour) = 0;
  // Prints code-page-437 bytes at the cursor: LF moves one row down, CR to
  // the first column, BEL sounds the bell.
  virtual void print(std::string_view text) = 0;
  // Clears the screen and puts the cursor in the top left corner.
  virtual void clear_screen() = 0;
  virtual void hide_cursor() = 0;
  // Shows the cursor again and leaves the terminal in its normal colours.
  virtual void restore_cursor() = 0;
  // Hands everything printed so far to the terminal.
  virtual void flush() = 0;
  // Whether some text could not be handed over (a full disk, a reader of
  // the log that went away).
  virtual bool lost_text() const = 0;
};

}  // namespace vemo::platform
