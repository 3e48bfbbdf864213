// How a run ends when memory runs out: with a status line that names the
// step it was in and the fixed message of that step, as for any other
// failure, never with a text of the C++ runtime's own. The run names each
// step as it enters it.
#pragma once

#include <string_view>

#include "driver/fatal.h"
#include "platform/console.h"

namespace vemo::driver {

// From now on, a lack of memory ends the run on `console` (it must outlive
// the run).
void fail_when_out_of_memory(platform::Console& console);

// The step the run is in from now on: `fatal` is its fixed message, and
// `doing` says what it does ("reading USERON.BBS"), for the status line.
void at_step(Fatal fatal, std::string_view doing);

}  // namespace vemo::driver
