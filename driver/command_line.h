// The command line: VEMO nodenumber hostname options.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_request.h"

namespace vemo::driver {

using Arguments = std::span<const std::string_view>;

// True when the usage help is wanted: fewer than two arguments, or a first
// argument beginning with "/?", "?" or "-?".
bool is_help_request(Arguments args);

// The forms a Linux user types, each alone on the command line: "--help"
// (or "-h") for the usage and "--version" for the version, as plain text
// on standard output. With more arguments they are none of these.
enum class PlainRequest { kNone, kUsage, kVersion };
PlainRequest plain_request(Arguments args);

// The command line as a run reads it, once: what it asks for, and the
// arguments by their places.
struct Command {
  PlainRequest plain = PlainRequest::kNone;  // see plain_request
  bool help = false;                         // see is_help_request
  std::string_view node;                     // the first argument
  std::string_view host;                     // the second
  Arguments options;                         // the third and after
};
Command read_command(Arguments args);

// True when the host argument has the "@" it must begin with.
bool is_valid_host_argument(std::string_view host);

// Applies the options, the arguments from the third on, to `state`. They
// are case-sensitive prefix tests: "/C<path>" sets the colour file path
// (the last one wins) and "/NOHANDLES..." sets the no-handles flag. Any
// other argument is ignored.
void apply_options(Arguments args, screen::ScreenRequest& state);

// The same tests on `options` alone, every one of them an option (as in
// vemo-watch, whose options follow its first argument).
void apply_option_arguments(Arguments options, screen::ScreenRequest& state);

// What was given and what to give, for the status line before the fixed
// message of a bad node number ("node 10 - a node is 1 to 9, ...") and of
// a host argument without its "@": the same words in every program.
std::string node_number_slip(std::string_view node);
std::string host_argument_slip(std::string_view host);

// What looks like a slip of the sysop's in the host argument and the
// option arguments, each as a sentence for a status line or the log: an
// option argument that neither option test takes ("/c...", "/nohandles",
// "/NOHANDLE"), and a host name with a blank or a control byte in it (a
// quoting slip, a batch file saved with DOS line ends), with what the
// screen will show. Nothing changes what the run does with them. Each is
// handed to `say` as it is found, so that a command line of many slips
// takes no more memory than one.
void say_command_line_slips(std::string_view host, Arguments options,
                            const std::function<void(const std::string&)>& say);

}  // namespace vemo::driver
