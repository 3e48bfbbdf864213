// How this host names files and words its errors: platform/posix or
// platform/windows.
#pragma once

#include <string>

#include "dosformats/dos_path.h"

namespace vemo::platform {

// How this host's paths differ from DOS's.
dosformats::PathRules host_path_rules();

// The host's own text for a system error number (errno on POSIX,
// GetLastError() on Windows).
std::string os_error_text(int os_error);

}  // namespace vemo::platform
