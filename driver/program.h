// The whole run, from the title to the exit status.
#pragma once

#include "driver/command_line.h"
#include "platform/host.h"

namespace vemo::driver {

// Runs the program on `args` (the arguments after the program's name) and
// returns its exit status; a fatal error ends the process inside.
int run_program(Arguments args, platform::Host& host);

}  // namespace vemo::driver
