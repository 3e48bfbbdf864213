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

bool is_console(std::uint16_t handle) {
  const dos::DosResult device = dos::device_information(handle);
  // A character device that is the standard output or input.
  return device && (device.dx & 0x80) != 0 && (device.dx & 0x03) != 0;
}

}  // namespace

void prepare_standard_streams() {}

bool write_standard_output(std::string_view bytes) {
  return write_all(1, bytes);
}

bool write_standard_error(std::string_view bytes) {
  return write_all(2, bytes);
}

// read_standard_input() is vemo-view's alone, which DOS does not get.

bool standard_output_is_terminal() { return is_console(1); }
bool standard_error_is_terminal() { return is_console(2); }

}  // namespace vemo::platform
