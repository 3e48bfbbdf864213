#include "platform/interrupts.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

// Copied in before any handler runs; the handler only reads it.
char restore_bytes[64];
std::size_t restore_size = 0;

void on_interrupt(int signal_number) {
  // Only async-signal-safe calls from here on.
  if (restore_size > 0) {
    ssize_t ignored = write(STDERR_FILENO, restore_bytes, restore_size);
    (void)ignored;
  }
  remove_temporary_file();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

}  // namespace

void ignore_write_signals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal_number : {SIGPIPE, SIGXFSZ}) {
    sigaction(signal_number, &ignore, nullptr);
  }
}

void install_interrupt_handlers(std::string_view restore) {
  restore_size = restore.size() < sizeof restore_bytes ? restore.size() : 0;
  std::memcpy(restore_bytes, restore.data(), restore_size);

  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // One interrupt at a time: the others wait until the first has ended it.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&action.sa_mask, signal_number);
  }
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace vemo::platform
