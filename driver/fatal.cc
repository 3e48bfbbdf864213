#include "driver/fatal.h"

#include <cstdlib>

#include "driver/console_texts.h"

namespace vemo::driver {

void fail(platform::Console& console, Fatal fatal) {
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

void fail(platform::Console& console, const radata::Failure& failure) {
  if (!failure.where_and_why.empty()) {
    show_status(console, failure.where_and_why);
  }
  fail(console, failure.fatal);
}

}  // namespace vemo::driver
