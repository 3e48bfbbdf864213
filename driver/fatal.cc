#include "driver/fatal.h"

#include <cstdlib>

#include "driver/console_texts.h"

namespace vemo::driver {

void fail(platform::Console& console, Fatal fatal,
          std::string_view where_and_why) {
  if (!where_and_why.empty()) show_status(console, where_and_why);
  console.set_colour(colour::kLightRed);
  console.print("\a\n\r ");
  console.print(kBullet);
  console.print(" ");
  console.print(fatal_message(fatal));
  console.set_colour(colour::kBlue);
  show_contact(console);
  // The contact block ends with the cursor at the start of its last line;
  // a line feed keeps the shell's prompt from being written over it.
  console.print("\n");
  console.restore_cursor();
  std::exit(EXIT_FAILURE);
}

void fail(platform::Console& console, const radata::BoardFailure& failure) {
  fail(console, fatal_for(failure.problem), failure.where_and_why);
}

void fail(platform::Console& console, const screen::ScreenFailure& failure) {
  fail(console, Fatal::kScreenUnwritable, failure.where_and_why);
}

}  // namespace vemo::driver
