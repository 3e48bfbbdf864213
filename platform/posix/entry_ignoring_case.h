// Finding a directory entry regardless of letter case, as DOS names match,
// for the POSIX layer.
#pragma once

#include <dirent.h>

#include <optional>
#include <string>
#include <string_view>

namespace vemo::platform {

// The first entry of `dir`, in byte order, whose name equals `name` but for
// ASCII letter case; nothing when there is none or `dir` is null. Reads
// `dir` to its end and closes it.
std::optional<std::string> entry_ignoring_case(DIR* dir, std::string_view name);

}  // namespace vemo::platform
