// Finding a folder's entry regardless of letter case, as DOS names match,
// for the POSIX layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemo::platform {

// The first entry of the folder open at `folder` (a descriptor that can be
// read, left open), in byte order, whose name equals `name` but for ASCII
// letter case; nothing when there is none or the folder cannot be read.
std::optional<std::string> entry_ignoring_case(int folder,
                                               std::string_view name);

}  // namespace vemo::platform
