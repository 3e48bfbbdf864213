// The process's standard input, output and error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/expected.h"
#include "platform/file_error.h"

namespace vemo::platform {

// Gets the standard streams ready, once at the start: on Windows they
// become binary (the program writes DOS text itself, byte for byte as on
// Linux), and a console among them is switched to UTF-8 with escape
// sequences, put back as it was when the process ends.
void prepare_standard_streams();

// Write all of `bytes`; false if that failed.
bool write_standard_output(std::string_view bytes);
bool write_standard_error(std::string_view bytes);

// Reads standard input to its end, or to `max_bytes`.
Expected<std::string, FileError> read_standard_input(std::size_t max_bytes);

// Whether the stream is a terminal that takes escape sequences.
bool standard_output_is_terminal();
bool standard_error_is_terminal();

}  // namespace vemo::platform
