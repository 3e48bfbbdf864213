// DOS paths of the board's files turned into host paths, with a word to
// the sysop when a drive has no place on the host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace vemo::driver {

// The host path for `dos_path`. When its drive letter is not mapped, shows
// a status line naming the variable to set and returns nothing; the caller
// then reports the file as one that cannot be opened.
std::optional<std::string> host_path_for(platform::Host& host,
                                         std::string_view dos_path);

}  // namespace vemo::driver
