// The host of VEMO.EXE: DOS's screen through the BIOS, plain text on
// standard output, DOS's files and DOS's own interrupts.
#include "platform/dos/bios_console.h"
#include "platform/dos/break_handlers.h"
#include "platform/dos/text_output.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/host_file_system.h"

namespace vemo::platform {

Host& start_host() {
  static const HostEnvironment environment;
  static dos::BiosConsole console;
  static dos::TextOutput standard_output;
  dos::install_break_handlers(console);
  static HostFileSystem files;
  // DOS has one user, whose rights the program has already.
  static Host host{
      console, standard_output, environment, files,
      [](const std::string& folder) -> Expected<BoardFolder, std::string> {
        return BoardFolder{BoardAccess{},
                           open_folder(files, folder, NameMatching::kAnyCase)};
      }};
  return host;
}

}  // namespace vemo::platform
