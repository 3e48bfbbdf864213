// Writing a whole buffer to a file descriptor, for the Linux layer.
#pragma once

#include <string_view>

namespace vemo::platform {

// Writes all of `bytes` to `fd`, again after an interruption; false, with
// errno set, if that failed.
bool write_all(int fd, std::string_view bytes);

}  // namespace vemo::platform
