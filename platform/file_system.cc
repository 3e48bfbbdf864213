#include "platform/file_system.h"

#include <algorithm>

namespace vemo::platform {

std::optional<std::string> read_prefix(FileSystem& files,
                                       const std::string& path,
                                       std::size_t max_bytes) {
  auto file = files.open_for_reading(path);
  if (!file) return std::nullopt;
  // Read in pieces and kept as they come, so that a generous limit costs
  // nothing for a small file.
  std::string bytes;
  char piece[4096];
  while (bytes.size() < max_bytes) {
    const long got =
        file->read(piece, std::min(sizeof piece, max_bytes - bytes.size()));
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace vemo::platform
