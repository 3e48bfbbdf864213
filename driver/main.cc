// vemo: shows a BBS caller the internet addresses made from their name and
// handle, as an ANSI screen the board displays.
#include <string_view>
#include <vector>

#include "driver/program.h"
#include "platform/ansi_console.h"
#include "platform/board_user.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/interrupts.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  using namespace vemo::platform;
  prepare_standard_streams();
  const HostEnvironment environment;
  // The console is standard error, so that standard output carries only
  // the line break a batch file may capture.
  AnsiConsole console(
      choose_console_mode(standard_error_is_terminal(),
                          environment.get("NO_COLOR"), environment.get("TERM")),
      [](std::string_view bytes) { return write_standard_error(bytes); });
  install_interrupt_handlers(console.restore_sequence());
  ignore_write_signals();
  HostFileSystem files;
  Host host{
      console, environment, files,
      [&files](const std::string& system_folder) -> std::optional<std::string> {
        auto access = take_on_board_user(system_folder);
        if (!access) return access.error();
        files.use(std::move(*access));
        return std::nullopt;
      }};

  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  return vemo::driver::run_program(args, host);
}
