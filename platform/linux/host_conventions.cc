// How a Linux host names files and words its errors.
#include "platform/host_conventions.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace vemo::platform {

dosformats::PathRules host_path_rules() {
  return {.native_drives = false, .separator = '/'};
}

std::string os_error_text(int os_error) { return std::strerror(os_error); }

// unlink() is async-signal-safe.
void remove_file_at_once(const char* path) { unlink(path); }

// The longest path the kernel takes.
std::span<char> temporary_path_room() {
  static char room[PATH_MAX];
  return room;
}

}  // namespace vemo::platform
