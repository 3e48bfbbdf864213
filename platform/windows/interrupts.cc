// Windows: Ctrl-C, Ctrl-Break and closing the console window reach the
// program as console control events, on a thread of their own. The
// handler puts the console back, removes the temporary file in progress
// and ends the process as Windows ends one for Ctrl-C.
#include "platform/interrupts.h"

#include <windows.h>

#include <cstring>

#include "platform/temporary_files.h"
#include "platform/windows/console_state.h"

namespace vemo::platform {
namespace {

// Copied in before any event can come; the handler only reads it.
char restore_bytes[64];
DWORD restore_size = 0;

// The exit status of a process ended by Ctrl-C (STATUS_CONTROL_C_EXIT).
constexpr UINT kControlCExit = 0xC000013A;

BOOL WINAPI on_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT &&
      event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (restore_size > 0) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), restore_bytes, restore_size,
              &written, nullptr);
  }
  remove_temporary_file();
  restore_console_state();
  ExitProcess(kControlCExit);
}

}  // namespace

// Windows has neither signal: a closed pipe and a full disk are failed
// writes already.
void ignore_write_signals() {}

void install_interrupt_handlers(std::string_view restore) {
  restore_size = restore.size() < sizeof restore_bytes
                     ? static_cast<DWORD>(restore.size())
                     : 0;
  std::memcpy(restore_bytes, restore.data(), restore_size);
  SetConsoleCtrlHandler(on_control, TRUE);
}

}  // namespace vemo::platform
