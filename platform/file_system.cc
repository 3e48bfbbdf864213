#include "platform/file_system.h"

#include <algorithm>
#include <utility>

#include "platform/folder.h"

namespace vemo::platform {
namespace {

#if VEMO_HOLDS_FOLDERS_OPEN
// A folder that is its path: each name is appended to it and reached from
// the root again, for a file system that cannot hold a folder open (the
// tests' own).
class PathFolder final : public Folder {
 public:
  PathFolder(FileSystem& files, std::string path)
      : files_(files), path_(std::move(path)) {}

  std::unique_ptr<Folder> open_folder(std::string_view path,
                                      NameMatching names) override {
    return files_.open_folder(path_of(path), names);
  }
  Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      std::string_view name) override {
    return files_.open_for_reading(path_of(name));
  }
  Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      std::string_view name) override {
    return files_.create_replacement(path_of(name));
  }
  Expected<bool, FileError> remove_file(std::string_view name) override {
    return files_.remove_file(path_of(name));
  }
  // Only the watcher compares files by their stamps, on the host's own
  // folders: here a file is compared by its bytes.
  std::optional<FileStamp> stamp(std::string_view) override {
    return std::nullopt;
  }

 private:
  std::string path_of(std::string_view name) const {
    return path_in_folder(path_, name);
  }

  FileSystem& files_;
  std::string path_;
};

#endif

// Reads at most `max_bytes` from the start of `file`.
Expected<std::string, FileError> read_start(InputFile& file,
                                            std::size_t max_bytes) {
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
    const auto got = file.read(bytes.data() + at, want);
    if (!got) return unexpected(got.error());
    bytes.resize(at + *got);
    if (*got == 0) break;
  }
  return bytes;
}

}  // namespace

#if VEMO_HOLDS_FOLDERS_OPEN
std::unique_ptr<Folder> FileSystem::open_folder(const std::string& path,
                                                NameMatching) {
  return std::make_unique<PathFolder>(*this, path);
}
#endif

Expected<std::string, FileError> read_prefix(FileSystem& files,
                                             const std::string& path,
                                             std::size_t max_bytes) {
  auto file = files.open_for_reading(path);
  if (!file) return unexpected(std::move(file).error());
  return read_start(**file, max_bytes);
}

Expected<std::string, FileError> read_prefix(Folder& folder,
                                             std::string_view name,
                                             std::size_t max_bytes) {
  auto file = folder.open_for_reading(name);
  if (!file) return unexpected(std::move(file).error());
  return read_start(**file, max_bytes);
}

std::string folder_of(const std::string& path, std::string_view name) {
  if (!path.ends_with(name)) return path;
  return path.substr(0, path.size() - name.size());
}

}  // namespace vemo::platform
