#include "driver/command_line.h"

namespace vemo::driver {
namespace {

constexpr std::string_view kColourOption = "/C";
constexpr std::string_view kNoHandlesOption = "/NOHANDLES";
constexpr std::size_t kFirstOption = 2;

}  // namespace

bool is_help_request(Arguments args) {
  if (args.size() < 2) return true;
  const std::string_view first = args[0];
  return first.starts_with("/?") || first.starts_with("?") ||
         first.starts_with("-?");
}

bool is_valid_host_argument(std::string_view host) {
  return host.starts_with('@');
}

void apply_options(Arguments args, RunState& state) {
  if (args.size() > kFirstOption) {
    apply_option_arguments(args.subspan(kFirstOption), state);
  }
}

void apply_option_arguments(Arguments options, RunState& state) {
  for (const std::string_view option : options) {
    // DOS kept only 50 characters of the path; host paths are longer as a
    // rule, so the whole path is kept.
    if (option.starts_with(kColourOption)) {
      state.colour_file_path = option.substr(kColourOption.size());
    }
    if (option.starts_with(kNoHandlesOption)) state.no_handles = true;
  }
}

}  // namespace vemo::driver
