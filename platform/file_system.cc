#include "platform/file_system.h"

#include <algorithm>

namespace vemo::platform {

Expected<std::string, FileError> read_prefix(FileSystem& files,
                                             const std::string& path,
                                             std::size_t max_bytes) {
  auto file = files.open_for_reading(path);
  if (!file) return unexpected(file.error());
  // Read in pieces and kept as they come, so that a generous limit costs
  // nothing for a small file.
  std::string bytes;
  char piece[4096];
  while (bytes.size() < max_bytes) {
    const auto got =
        (*file)->read(piece, std::min(sizeof piece, max_bytes - bytes.size()));
    if (!got) return unexpected(got.error());
    if (*got == 0) break;
    bytes.append(piece, *got);
  }
  return bytes;
}

}  // namespace vemo::platform
