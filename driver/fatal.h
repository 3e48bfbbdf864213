// The one way a run ends in failure: a fixed message, the contact block
// and exit status 1.
#pragma once

#include "platform/console.h"
#include "radata/board_failure.h"

namespace vemo::driver {

using radata::Fatal;
using radata::fatal_message;

// Shows the fixed message of `fatal` in light red after a bell, then the
// contact block, restores the cursor and ends the process with exit
// status 1. Standard output is left untouched.
[[noreturn]] void fail(platform::Console& console, Fatal fatal);

// Ends the run for `failure`: its where and why as a status line (when it
// has one), then its fixed message, as fail() shows it.
[[noreturn]] void fail(platform::Console& console,
                       const radata::Failure& failure);

}  // namespace vemo::driver
