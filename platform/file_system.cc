#include "platform/file_system.h"

namespace vemo::platform {

std::optional<std::string> read_prefix(FileSystem& files,
                                       const std::string& path,
                                       std::size_t max_bytes) {
  auto file = files.open_for_reading(path);
  if (!file) return std::nullopt;
  std::string bytes(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    const long got = file->read(bytes.data() + filled, max_bytes - filled);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace vemo::platform
