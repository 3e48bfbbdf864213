// How DOS names files and words its errors.
#include "platform/host_conventions.h"

#include "platform/dos/dos_calls.h"
#include "platform/file_error.h"

namespace vemo::platform {

// The board's DOS paths are this machine's own.
dosformats::PathRules host_path_rules() {
  return {.native_drives = true, .separator = '\\'};
}

// What DOS says besides the common reasons: a device's name (CON, NUL)
// given for a file.
std::string host_problem_text(const FileError& error) {
  if (error.problem == FileProblem::kIsADevice) return "a device, not a file";
  return system_reason(error);
}

// DOS's error codes in the words DOS's own messages use.
std::string os_error_text(int os_error) {
  switch (os_error) {
    case 1:
      return "invalid function";
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 6:
      return "invalid handle";
    case 8:
      return "not enough memory";
    case 15:
      return "invalid drive";
    case 19:
      return "write-protected disk";
    case 20:
      return "unknown unit";
    case 21:
      return "drive not ready";
    case 23:
      return "data error";
    case 25:
      return "seek error";
    case 26:
      return "unknown media type";
    case 27:
      return "sector not found";
    case 29:
      return "write fault";
    case 30:
      return "read fault";
    case 31:
      return "general failure";
    case 32:
      return "sharing violation";
    case 33:
      return "lock violation";
    case 34:
      return "invalid disk change";
    case 39:
      return "disk full";
    case 80:
      return "file exists";
    case 82:
      return "cannot make directory entry";
    default:
      return "DOS error " + std::to_string(os_error);
  }
}

void remove_file_at_once(const char* path) { dos::delete_file(path); }

// DOS's paths are at most 128 bytes.
std::span<char> temporary_path_room() {
  static char room[130];
  return room;
}

}  // namespace vemo::platform
