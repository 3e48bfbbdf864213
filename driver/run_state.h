// What the command line asked for, taken once and read by the rest of the
// run: exactly what the screen is made from.
#pragma once

#include "screen/screen_request.h"

namespace vemo::driver {

using RunState = screen::ScreenRequest;

}  // namespace vemo::driver
