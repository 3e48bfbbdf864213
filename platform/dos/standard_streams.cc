// DOS: the standard handles 1 and 2, as any DOS program has them; a
// redirection ("> NUL", "> LOG") is DOS's business.
#include "platform/standard_streams.h"

#include <algorithm>

#include "platform/dos/dos_calls.h"

namespace vemo::platform {
namespace {

bool write_all(std::uint16_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto size =
        static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), 0x8000));
    const dos::DosResult result = dos::write_file(handle, bytes.data(), size);
    // Less than asked for is a full disk under the redirection.
    if (!result || result.ax < size) return false;
    bytes.remove_prefix(size);
  }
  return true;
}

}  // namespace

bool write_standard_output(std::string_view bytes) {
  return write_all(1, bytes);
}

bool write_standard_error(std::string_view bytes) {
  return write_all(2, bytes);
}

// The rest of standard_streams.h (getting the streams ready, reading
// standard input, asking for a terminal) serves vemo-view and the hosts'
// ANSI console, which DOS does not get: its console is the BIOS's.

}  // namespace vemo::platform
