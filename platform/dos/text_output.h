// Standard output as plain DOS text, for --help and --version: no colours
// and no cursor, CR LF at each line's end, written through DOS's handle 1,
// so that "VEMO --help > HELP.TXT" and "VEMO --help | MORE" work as they
// do for any DOS program. The console's own forms (/? and the usage
// block) go to the screen through the BIOS as before.
#pragma once

#include <string>

#include "platform/console.h"

namespace vemo::platform::dos {

class TextOutput final : public Console {
 public:
  // Plain text carries no colour, screen or cursor.
  void set_colour(int) override {}
  void clear_screen() override {}
  void hide_cursor() override {}
  void restore_cursor() override {}
  // The console's line breaks (LF, CR, in either order) become CR LF.
  void print(std::string_view text) override;
  void flush() override;
  bool lost_text() const override { return lost_text_; }

 private:
  std::string pending_;
  bool lost_text_ = false;
};

}  // namespace vemo::platform::dos
