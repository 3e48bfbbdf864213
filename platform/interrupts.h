// What happens when the sysop (or the board, or a hang-up) interrupts a
// run: the terminal is put back, no temporary file is left, and the
// process still ends by the interruption, so the caller sees why. On POSIX
// hosts these are signals; on Windows, the console's control events
// (Ctrl-C, Ctrl-Break, the window closed), which end it with the status a
// console program gets for them.
#pragma once

#include <string_view>

namespace vemo::platform {

// Installs handlers for SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C,
// Ctrl-Break and the console closed) that write `restore` (the bytes that
// show the cursor and reset the colours; may be empty) to standard error,
// remove the temporary file in progress and then end the process by the
// same signal (on Windows, with STATUS_CONTROL_C_EXIT).
void install_interrupt_handlers(std::string_view restore);

// Ignores SIGPIPE and SIGXFSZ, so that a reader of the console that went
// away, or the file size limit, comes back as a failed write with its
// reason (EPIPE, EFBIG) instead of ending the process without a word.
void ignore_write_signals();

}  // namespace vemo::platform
