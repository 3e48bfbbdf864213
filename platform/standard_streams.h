// The process's standard output and standard error.
#pragma once

#include <string_view>

namespace vemo::platform {

// Writes all of `bytes` to file descriptor `fd`; false if that failed.
bool write_all(int fd, std::string_view bytes);

// Whether standard error is a terminal.
bool standard_error_is_terminal();

}  // namespace vemo::platform
