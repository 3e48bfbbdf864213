// The host of a program on a terminal (Linux, Windows). The console is
// standard error, so that standard output carries only the line break a
// batch file may capture.
#include <string>
#include <string_view>

#include "platform/ansi_console.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/host_file_system.h"
#include "platform/interrupts.h"
#include "platform/standard_streams.h"

namespace vemo::platform {

Host& start_host() {
  prepare_standard_streams();
  static const HostEnvironment environment;
  const bool terminal = standard_error_is_terminal();
  static AnsiConsole console(
      choose_console_mode(terminal, environment.get("NO_COLOR"),
                          environment.get("TERM")),
      [](std::string_view bytes) { return write_standard_error(bytes); },
      !terminal);
  // Text with LF line ends alone, as the host's tools read it.
  static AnsiConsole standard_output(
      ConsoleMode::kPlain,
      [](std::string_view bytes) {
        std::string text(bytes);
        std::erase(text, '\r');
        return write_standard_output(text);
      },
      true);
  install_interrupt_handlers(console.restore_sequence());
  ignore_write_signals();
  static HostFileSystem files;
  static Host host{console, standard_output, environment, files,
                   [](const std::string& system_folder) {
                     return open_board_folder(system_folder, files);
                   }};
  return host;
}

}  // namespace vemo::platform
