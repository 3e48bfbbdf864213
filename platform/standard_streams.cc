/*
 * Hands a buffer to the descriptor piece by piece until none is left or a write fails.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace vemo::platform {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    // A signal came before any byte went out, so the same bytes are tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace vemo::platform
