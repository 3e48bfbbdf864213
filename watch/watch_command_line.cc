/*
 * Sorts the arguments in one pass, then checks what the pass set aside. Options in the GNU style
 * are settled as they are met, help and version ending the pass at once; the others collect in
 * order, the first to be the host and the rest to go to driver::apply_option_arguments. The first
 * error met is returned in place of a command.
 */
#include "watch/watch_command_line.h"

#include <charconv>
#include <vector>

#include "dosformats/visible.h"

namespace vemo::watch {

using platform::unexpected;

platform::Expected<WatchCommand, WatchCommandError> parse_watch_command(
    driver::Arguments args) {
  constexpr std::string_view kPoll = "--poll=";
  WatchCommand command;
  std::vector<std::string_view> rest;
  for (const std::string_view arg : args) {
    // DOS's help forms too, as vemo takes them.
    if (arg == "-h" || arg == "--help" || arg == "/?" || arg == "-?" ||
        arg == "?") {
      // Returned before a host is asked for, so help works alone; a bad option standing earlier
      // has already been refused.
      command.action = WatchCommand::Action::kHelp;
      return command;
    }
    if (arg == "--version") {
      command.action = WatchCommand::Action::kVersion;
      return command;
    }
    if (arg.starts_with(kPoll)) {
      const std::string_view digits = arg.substr(kPoll.size());
      int milliseconds = 0;
      const auto [end, error] = std::from_chars(
          digits.data(), digits.data() + digits.size(), milliseconds);
      // from_chars succeeds once it has read some digits, so the end is compared too: 9x gives 9
      // with the end at x, and is refused. No digits, or a number too large for int, sets the
      // error.
      if (error != std::errc() || end != digits.data() + digits.size() ||
          milliseconds <= 0) {
        return unexpected(
            WatchCommandError{"--poll takes a number of milliseconds, such as "
                              "--poll=500"});
      }
      command.poll_milliseconds = milliseconds;
    } else if (arg.starts_with("--")) {
      return unexpected(WatchCommandError{"unknown option " +
                                          dosformats::visible(arg) +
                                          " (vemo-watch --help lists them)"});
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.empty()) {
    return unexpected(WatchCommandError{
        "no host name - vemo-watch @hostname [options] (vemo-watch --help "
        "tells more)"});
  }
  if (!driver::is_valid_host_argument(rest.front())) {
    return unexpected(
        WatchCommandError{driver::host_argument_slip(rest.front()) +
                          " (it comes first; vemo-watch --help tells more)"});
  }
  command.request.host_argument = rest.front();
  // The host is in rest by now, so begin() + 1 is valid even with no options.
  command.options.assign(rest.begin() + 1, rest.end());
  driver::apply_option_arguments(command.options, command.request);
  return command;
}

}  // namespace vemo::watch
