// The command line: VEMO nodenumber hostname options.
#pragma once

#include <span>
#include <string_view>

#include "driver/run_state.h"

namespace vemo::driver {

using Arguments = std::span<const std::string_view>;

// True when the usage help is wanted: fewer than two arguments, or a first
// argument beginning with "/?", "?" or "-?".
bool is_help_request(Arguments args);

// True when the host argument has the "@" it must begin with.
bool is_valid_host_argument(std::string_view host);

// Applies the options, the arguments from the third on, to `state`. They
// are case-sensitive prefix tests: "/C<path>" sets the colour file path
// (the last one wins) and "/NOHANDLES..." sets the no-handles flag. Any
// other argument is ignored.
void apply_options(Arguments args, RunState& state);

// The same tests on `options` alone, every one of them an option (as in
// vemo-watch, whose options follow its first argument).
void apply_option_arguments(Arguments options, RunState& state);

}  // namespace vemo::driver
