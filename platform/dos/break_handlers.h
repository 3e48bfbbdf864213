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

// While an earlier screen stands aside under `aside` (its new one not yet
// renamed in), Ctrl-C renames it back to `screen` before the run ends.
// The paths are copied; set them to nothing once the swap is done.
void undo_on_break(const char* aside, const char* screen);
void nothing_to_undo_on_break();

// Puts the console back as Ctrl-C would, for a run that ends some other
// way without reaching the program's own ending (the runtime's errors).
void restore_console_at_exit();

}  // namespace vemo::platform::dos
