// DOS's own interrupts: Ctrl-C and Ctrl-Break (INT 23h) end the run with
// the console put back and no temporary file left, and a critical error
// (INT 24h: a drive not ready, a write-protected floppy) fails the call
// that met it, so that the program says where and why instead of DOS
// asking "Abort, Retry, Fail?". DOS puts both vectors back as it was when
// the program ends.
#pragma once

#include "platform/console.h"

namespace vemo::platform::dos {

// `console` is put back (cursor and colours) on Ctrl-C; it must outlive
// the run.
void install_break_handlers(Console& console);

// From the first rename that puts a new screen in place, the run's files
// change as one: Ctrl-C and Ctrl-Break no longer end the run at once, so
// that the screen and its plain text are both put in place (or the
// earlier ones removed) as they would be without them. The run then goes
// on to its end, and ends with ERRORLEVEL 1 (held_break_came()).
void hold_breaks_to_the_end();
// Whether Ctrl-C or Ctrl-Break came while they were held.
bool held_break_came();

// Puts the console back as Ctrl-C would, for a run that ends some other
// way without reaching the program's own ending (the runtime's errors).
void restore_console_at_exit();

}  // namespace vemo::platform::dos
