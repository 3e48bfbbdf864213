// The console's own settings, changed for the run and put back at its end,
// however it ends.
#pragma once

namespace vemo::platform {

// Puts back the consoles' modes and output code page as they were before
// prepare_standard_streams(). Safe to call more than once, and from the
// console control handler's thread.
void restore_console_state();

}  // namespace vemo::platform
