// How a run ends when memory runs out: with a status line that names the
// step it was in and the fixed message of that step, as for any other
// failure, never with a text of the C++ runtime's own. The run names each
// step as it enters it.
#pragma once

#include <functional>
#include <string_view>

#include "driver/fatal.h"
#include "platform/console.h"

namespace vemo::driver {

// From now on, a lack of memory ends the run on `console` (it must outlive
// the run). A little memory is kept back from here on for the run's last
// steps, and let go when memory runs out.
void fail_when_out_of_memory(platform::Console& console);

// How the run fails, once it knows what a failure must clean up (the
// node's earlier screens): from now on a lack of memory calls `fail_with`
// with the step's fixed message and its status line ("Not enough memory
// while making the screen..."), with the memory kept back let go, and
// `fail_with` ends the run. It must live until it is replaced, or until
// nullptr puts back the plain failure (once the new screen is in place,
// there is nothing to clean up).
void fail_when_out_of_memory_with(
    const std::function<void(Fatal, std::string_view)>* fail_with);

// The step the run is in from now on: `fatal` is its fixed message, and
// `doing` says what it does ("reading USERON.BBS"), for the status line.
void at_step(Fatal fatal, std::string_view doing);

}  // namespace vemo::driver
