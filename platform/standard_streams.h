// The process's standard output and standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/expected.h"
#include "platform/file_error.h"

namespace vemo::platform {

// Writes all of `bytes` to file descriptor `fd`; false, with errno set,
// if that failed.
bool write_all(int fd, std::string_view bytes);

// Reads standard input to its end, or to `max_bytes`.
Expected<std::string, FileError> read_standard_input(std::size_t max_bytes);

// Whether standard error is a terminal.
bool standard_error_is_terminal();

}  // namespace vemo::platform
