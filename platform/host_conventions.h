// How this host names files, words its errors and removes a file in a
// hurry: platform/linux, platform/windows or platform/dos.
#pragma once

#include <span>
#include <string>

#include "dosformats/dos_path.h"

namespace vemo::platform {

// How this host's paths differ from DOS's.
dosformats::PathRules host_path_rules();

// The host's own text for a system error number (errno on POSIX,
// GetLastError() on Windows).
std::string os_error_text(int os_error);

// The host's removal of a file by its NUL-terminated path, as a signal
// handler needs it: no allocation, no lock.
void remove_file_at_once(const char* path);

// The host's fixed room for the path of the temporary file in progress
// (temporary_files.h): as long as any path the host gives a file, and no
// longer, as DOS's memory is short.
std::span<char> temporary_path_room();

}  // namespace vemo::platform
