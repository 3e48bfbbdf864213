#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/write_all.h"

namespace vemo::platform {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {  // nothing written and no reason given
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

void prepare_standard_streams() {
  // POSIX streams are bytes already. One that was closed when the program
  // was started (a service, a cron job, a careless wrapper) gets /dev/null:
  // else the next file opened would take its number, and the console or
  // the closing line break would be written into a board file or a screen.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null =
        open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Without it, nothing the run opens could be told from its streams.
    if (null < 0) _exit(1);
    if (null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

bool write_standard_output(std::string_view bytes) {
  return write_all(STDOUT_FILENO, bytes);
}

bool write_standard_error(std::string_view bytes) {
  return write_all(STDERR_FILENO, bytes);
}

Expected<std::string, FileError> read_standard_input(std::size_t max_bytes) {
  std::string bytes;
  char piece[4096];
  while (bytes.size() < max_bytes) {
    const std::size_t want = std::min(sizeof piece, max_bytes - bytes.size());
    const ssize_t got = read(STDIN_FILENO, piece, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return unexpected(
          FileError{FileProblem::kOther, "standard input", "", errno, ""});
    }
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
  }
  return bytes;
}

bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }
bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace vemo::platform
