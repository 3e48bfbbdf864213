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

}  // namespace vemo::platform::dos
