// DOS file names ignore letter case; a board copied to a Linux host keeps
// whatever case its files happened to get ("config.ra", "Useron.Bbs").
#pragma once

#include <string>

namespace vemo::platform {

// Returns `path` with each component that does not exist as written
// replaced by an entry of its directory whose name differs only in ASCII
// letter case (the first in byte order where several do). Components that
// match nothing are kept as written, as are "." and "..".
std::string resolve_case_insensitive(std::string path);

}  // namespace vemo::platform
