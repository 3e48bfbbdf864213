#include "platform/file_system.h"

#include <algorithm>

namespace vemo::platform {

Expected<std::string, FileError> read_prefix(FileSystem& files,
                                             const std::string& path,
                                             std::size_t max_bytes) {
  auto file = files.open_for_reading(path);
  if (!file) return unexpected(file.error());
  // Read straight into the result, which grows as the file proves long:
  // a generous limit costs nothing for a small file, and the bytes are
  // copied once.
  constexpr std::size_t kFirstPiece = 4096;
  std::string bytes;
  while (bytes.size() < max_bytes) {
    const std::size_t at = bytes.size();
    const std::size_t want =
        std::min(max_bytes - at, std::max(kFirstPiece, at));
    bytes.resize(at + want);
    const auto got = (*file)->read(bytes.data() + at, want);
    if (!got) return unexpected(got.error());
    bytes.resize(at + *got);
    if (*got == 0) break;
  }
  return bytes;
}

}  // namespace vemo::platform
