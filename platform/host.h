// Everything the program needs of the machine it runs on, handed to the
// parts that need it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/expected.h"
#include "platform/file_system.h"
#include "platform/host_file_system.h"

namespace vemo::platform {

struct Host {
  Console& console;
  // Plain text on standard output, for a pager or a script ("vemo --help |
  // less", "VEMO --help > HELP.TXT"): no colours or cursor, the host's own
  // line ends.
  Console& standard_output;
  const Environment& environment;
  FileSystem& files;
  // Opens the board's system folder, given its host path (ending in its
  // separator), and takes on the board's user for it (see board_user.h),
  // before any board file is opened; returns the reason when that failed.
  std::function<Expected<BoardFolder, std::string>(const std::string&)>
      open_board_folder;
};

// Gets this host ready for a one-shot program, once, at its start: the
// standard streams, the console, the handling of interrupts and the
// files. Each host provides its own: platform/terminal_host.cc for hosts
// with a terminal (Linux, Windows), platform/dos/dos_host.cc for DOS. It
// lasts until the process ends.
Host& start_host();

}  // namespace vemo::platform
