#include "driver/command_line.h"

#include "dosformats/visible.h"
#include "screen/address_text.h"

namespace vemo::driver {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kColourOption = "/C";
constexpr std::string_view kNoHandlesOption = "/NOHANDLES";
constexpr std::string_view kPlainTextOption = "/ASC";
constexpr std::size_t kFirstOption = 2;

}  // namespace

bool is_help_request(Arguments args) {
  if (args.size() < 2) return true;
  const std::string_view first = args[0];
  return first.starts_with("/?"sv) || first.starts_with("?"sv) ||
         first.starts_with("-?"sv);
}

PlainRequest plain_request(Arguments args) {
  if (args.size() != 1) return PlainRequest::kNone;
  if (args[0] == "--help" || args[0] == "-h") return PlainRequest::kUsage;
  if (args[0] == "--version") return PlainRequest::kVersion;
  return PlainRequest::kNone;
}

Command read_command(Arguments args) {
  Command command{plain_request(args), is_help_request(args), {}, {}, {}};
  if (!args.empty()) command.node = args[0];
  if (args.size() > 1) command.host = args[1];
  if (args.size() > kFirstOption) command.options = args.subspan(kFirstOption);
  return command;
}

bool is_valid_host_argument(std::string_view host) {
  return host.starts_with('@');
}

// An argument as the line shows it: its control bytes made visible, and
// an empty one as "".
std::string shown_argument(std::string_view argument) {
  return argument.empty() ? "\"\"" : dosformats::visible(argument);
}

std::string node_number_slip(std::string_view node) {
  return "node " + shown_argument(node) +
         " - a node is 1 to 9, the digit in NETADDR<node>.ANS...";
}

std::string host_argument_slip(std::string_view host) {
  return shown_argument(host) +
         " - the host name begins with @, as in @bbs.example.org...";
}

void apply_options(Arguments args, screen::ScreenRequest& state) {
  if (args.size() > kFirstOption) {
    apply_option_arguments(args.subspan(kFirstOption), state);
  }
}

void say_command_line_slips(
    std::string_view host, Arguments options,
    const std::function<void(const std::string&)>& say) {
  for (const std::string_view option : options) {
    if (option.starts_with(kColourOption)) {
      // "/C C:\RA\VEMO.COL" comes as "/C" and the name, each by itself,
      // or quoted as one with a blank in it.
      const std::string_view name = option.substr(kColourOption.size());
      if (name.empty() || name.front() == ' ') {
        say("/C names no colour file - its name goes right after it, with "
            "no blank: /CC:\\RA\\VEMO.COL...");
      }
      continue;
    }
    if (option.starts_with(kNoHandlesOption) ||
        option.starts_with(kPlainTextOption)) {
      continue;
    }
    say(dosformats::visible(option) +
        " is not an option and is ignored - options are "
        "case-sensitive: /C<filespec>, /NOHANDLES and /ASC...");
  }
  if (host == "@") {
    say("The host name after \"@\" is empty - the addresses end in "
        "\"@\"...");
  }
  // No host name holds one: an option written on without its blank.
  if (host.find('/') != std::string_view::npos) {
    say("The host name \"" + dosformats::visible(host) +
        "\" holds a \"/\" - an option after it needs a blank before it...");
  }
  // The screen shows a control byte as "?": where it shows the host other
  // than given, the host holds one.
  const bool blank = host.find(' ') != std::string_view::npos;
  const bool control = !screen::shows_as_typed(host);
  if (blank || control) {
    const std::string shown = screen::address_text("", host);
    const std::string what = blank && control ? "a blank and a control byte"
                             : blank          ? "a blank"
                                              : "a control byte";
    say("The host name \"" + dosformats::visible(host) + "\" holds " + what +
        " - the screen shows \"" + shown + "\"...");
  }
}

void apply_option_arguments(Arguments options, screen::ScreenRequest& state) {
  for (const std::string_view option : options) {
    // DOS kept only 50 characters of the path; host paths are longer as a
    // rule, so the whole path is kept.
    if (option.starts_with(kColourOption)) {
      state.colour_file_path = option.substr(kColourOption.size());
    }
    if (option.starts_with(kNoHandlesOption)) state.no_handles = true;
    if (option.starts_with(kPlainTextOption)) state.plain_text = true;
  }
}

}  // namespace vemo::driver
