// What a screen is made for: the node, the host argument and the options
// of the command line, taken once and read by the rest of the run.
#pragma once

#include <cstdint>
#include <string>

namespace vemo::screen {

struct ScreenRequest {
  std::int16_t node_number = 0;
  bool no_handles = false;
  // "/ASC": NETADDR<node>.ASC too, the addresses as plain text for callers
  // without ANSI.
  bool plain_text = false;
  // Empty when no "/C" option was given.
  std::string colour_file_path;
  // The second argument as given, leading "@" included.
  std::string host_argument;
};

}  // namespace vemo::screen
