// VEMO.EXE: the program on DOS itself, run from the board's batch file
// once per caller ("VEMO 1 @bbs.example.org"). The same program as on the
// other hosts, with DOS's screen, files and interrupts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/program.h"
#include "platform/dos/bios_console.h"
#include "platform/dos/break_handlers.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"

int main(int argc, char** argv) {
  using namespace vemo::platform;
  const HostEnvironment environment;
  dos::BiosConsole console;
  dos::install_break_handlers(console);
  HostFileSystem files;
  // DOS has one user, whose rights the program has already.
  Host host{console, environment, files,
            [](const std::string&) -> std::optional<std::string> {
              return std::nullopt;
            }};
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  return vemo::driver::run_program(args, host);
}
