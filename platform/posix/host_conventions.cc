// How a POSIX host names files and words its errors.
#include <cstring>

#include "platform/dos_path.h"
#include "platform/file_error.h"

namespace vemo::platform {

PathRules host_path_rules() { return {.native_drives = false, .separator = '/'}; }

std::string os_error_text(int os_error) { return std::strerror(os_error); }

}  // namespace vemo::platform
