// Windows: the C runtime's descriptors 0 to 2 in binary mode, so that what
// the program writes arrives byte for byte as on Linux; a console among
// them takes the same ANSI sequences and UTF-8 text as a Linux terminal,
// through the virtual-terminal mode of Windows 10 and later. A console
// that lacks it is written plain text, as a log would be.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/windows/console_state.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace vemo::platform {
namespace {

struct ConsoleStream {
  DWORD handle_id;
  bool takes_escapes = false;
  bool changed = false;
  DWORD original_mode = 0;
};

ConsoleStream output{STD_OUTPUT_HANDLE};
ConsoleStream error{STD_ERROR_HANDLE};
UINT original_code_page = 0;

void switch_to_escapes(ConsoleStream& stream) {
  const HANDLE handle = GetStdHandle(stream.handle_id);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return;  // a file or a pipe
  }
  if (!SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT |
                                  ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return;  // a console without virtual-terminal mode
  }
  stream.original_mode = mode;
  stream.changed = true;
  stream.takes_escapes = true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned piece =
        static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int put = _write(fd, bytes.data(), piece);
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

void restore_console_state() {
  for (ConsoleStream* stream : {&output, &error}) {
    if (stream->changed) {
      SetConsoleMode(GetStdHandle(stream->handle_id), stream->original_mode);
      stream->changed = false;
    }
  }
  if (original_code_page != 0) {
    SetConsoleOutputCP(original_code_page);
    original_code_page = 0;
  }
}

void prepare_standard_streams() {
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
  switch_to_escapes(output);
  switch_to_escapes(error);
  if (output.takes_escapes || error.takes_escapes) {
    original_code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
  std::atexit(restore_console_state);
}

bool write_standard_output(std::string_view bytes) {
  return write_all(1, bytes);
}

bool write_standard_error(std::string_view bytes) {
  return write_all(2, bytes);
}

Expected<std::string, FileError> read_standard_input(std::size_t max_bytes) {
  std::string bytes;
  char piece[4096];
  while (bytes.size() < max_bytes) {
    const unsigned want =
        static_cast<unsigned>(std::min(sizeof piece, max_bytes - bytes.size()));
    const int got = _read(0, piece, want);
    // _read is the C runtime's: it reports through errno, and keeps the
    // system's own error number, the kind FileError holds here, in
    // _doserrno; GetLastError() may have been overwritten since.
    if (got < 0) {
      return unexpected(FileError{FileProblem::kOther, "standard input", "",
                                  static_cast<int>(_doserrno)});
    }
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
  }
  return bytes;
}

bool standard_output_is_terminal() { return output.takes_escapes; }
bool standard_error_is_terminal() { return error.takes_escapes; }

}  // namespace vemo::platform
