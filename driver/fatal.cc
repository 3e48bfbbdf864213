#include "driver/fatal.h"

#include <cstdlib>

#include "driver/console_texts.h"
#include "platform/temporary_files.h"

namespace vemo::driver {

void fail(platform::Console& console, Fatal index) {
  console.set_colour(colour::kLightRed);
  console.print("\a\n\r ");
  console.print(kBullet);
  console.print(" ");
  console.print(FatalMessages[static_cast<std::size_t>(index)]);
  console.set_colour(colour::kBlue);
  show_contact(console);
  // The contact block ends with the cursor at the start of its last line;
  // a line feed keeps the shell's prompt from being written over it.
  console.print("\n");
  platform::remove_temporary_file();
  console.restore_cursor();
  std::exit(EXIT_FAILURE);
}

}  // namespace vemo::driver
