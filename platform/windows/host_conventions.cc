// How a Windows host names files and words its errors.
#include "platform/host_conventions.h"

#include <windows.h>

#include <utility>

#include "platform/file_error.h"

namespace vemo::platform {

// The board's DOS paths are Windows paths already: C:\RA is C:\RA.
dosformats::PathRules host_path_rules() {
  return {.native_drives = true, .separator = '\\'};
}

// What Windows says besides the common reasons: a file another program
// holds open, and links that point round.
std::string host_problem_text(const FileError& error) {
  if (auto named = named_problem_text(error)) return std::move(*named);
  switch (error.problem) {
    case FileProblem::kInUse:
      return "in use by another program";
    case FileProblem::kLinkLoop:
      return "symbolic links loop";
    default:
      return system_reason(error);
  }
}

std::string os_error_text(int os_error) {
  char* text = nullptr;
  const DWORD size = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                        FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(os_error), 0,
                                    reinterpret_cast<char*>(&text), 0, nullptr);
  if (size == 0 || text == nullptr) {
    return "system error " + std::to_string(os_error);
  }
  std::string message(text, size);
  LocalFree(text);
  // The system's texts end in a full stop and a line break.
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' ||
          message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

// The path is UTF-8, as everywhere in the program; it is widened in a
// buffer of its own, as the console's control handler may not allocate.
void remove_file_at_once(const char* path) {
  wchar_t wide[4096];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 4096) > 0) {
    DeleteFileW(wide);
  }
}

// As long as the widened path above can be.
std::span<char> temporary_path_room() {
  static char room[4096];
  return room;
}

}  // namespace vemo::platform
