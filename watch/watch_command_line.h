// vemo-watch's command line: the host name and vemo's options, plus the
// service's own options in the GNU style.
//   vemo-watch @hostname [/C<filespec>] [/NOHANDLES] [/ASC] [--poll=<ms>]
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "platform/expected.h"
#include "screen/screen_request.h"

namespace vemo::watch {

struct WatchCommand {
  enum class Action { kWatch, kHelp, kVersion };
  Action action = Action::kWatch;
  // The host argument and options, as vemo takes them; node 0.
  screen::ScreenRequest request;
  // Polling instead of file system events, every so many milliseconds.
  std::optional<int> poll_milliseconds;
  // vemo's options as given, after the host argument (views into the
  // arguments parsed).
  std::vector<std::string_view> options;
};

// What went wrong with the command line, in vemo-watch's own words: the
// text to log.
struct WatchCommandError {
  std::string text;
};

// Reads `args` (after the program's name). The first argument that is not
// a "--" option is the host argument, and those after it are vemo's
// options, case-sensitive as in vemo.
platform::Expected<WatchCommand, WatchCommandError> parse_watch_command(
    driver::Arguments args);

inline constexpr std::string_view kWatchUsage =
    "Usage: vemo-watch @hostname [/C<filespec>] [/NOHANDLES] [/ASC]\n"
    "                  [--poll=<ms>]\n"
    "Keep NETADDR<node>.ANS of every node current, as vemo would write it,\n"
    "for boards that cannot start vemo themselves. RA and VEMO_DRIVE_<letter>\n"
    "name the board as for vemo.\n"
    "\n"
    "  /C<filespec>   the colour configuration file\n"
    "  /NOHANDLES     leave out the address made from the caller's handle\n"
    "  /ASC           keep NETADDR<node>.ASC too, the addresses as plain text\n"
    "  --poll=<ms>    look every <ms> milliseconds instead of waiting for\n"
    "                 file system events (network shares, some FUSE mounts)\n"
    "  -h, --help, /? show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "SIGHUP reads everything again and rewrites every screen; SIGTERM and\n"
    "SIGINT end it once the screen in progress is in place.\n";

}  // namespace vemo::watch
