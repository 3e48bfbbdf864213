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

Fatal fatal_for(radata::FailedStep step) {
  switch (step) {
    case radata::FailedStep::kRaVariable:
      return Fatal::kRaNotSet;
    case radata::FailedStep::kConfig:
      return Fatal::kConfigUnreadable;
    case radata::FailedStep::kUseron:
      return Fatal::kUseronUnreadable;
    case radata::FailedStep::kScreen:
      return Fatal::kScreenUnwritable;
  }
  return Fatal::kScreenUnwritable;  // not reached: the switch names them all
}

void fail(platform::Console& console, const radata::Failure& failure) {
  if (!failure.where_and_why.empty()) {
    show_status(console, " " + failure.where_and_why);
  }
  fail(console, fatal_for(failure.step));
}

}  // namespace vemo::driver
