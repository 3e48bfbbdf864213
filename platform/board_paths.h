// How the board's DOS paths ("C:\RA\CONFIG.RA") become this host's paths.
// Where the board runs in an emulator, its drives are folders of the host
// that the environment names (VEMO_DRIVE_C=/srv/bbs/c): the Linux and
// Windows programs map them (platform/drive_mapping.cc). On DOS the paths
// are the board's own and are used as they stand (platform/dos), so
// VEMO.EXE carries no mapping.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/expected.h"

namespace vemo::platform {

// The host path of `dos_path`, which lies on `current_drive` (a letter, or
// 0 for none) where it starts at a root without naming a drive; or, where
// its drive is not mapped, a sentence that starts with `setting`, the
// board's setting that gave the path ("RA"), and names the variable to
// set.
Expected<std::string, std::string> host_path_of(const Environment& environment,
                                                std::string_view dos_path,
                                                char current_drive,
                                                std::string_view setting);

}  // namespace vemo::platform
