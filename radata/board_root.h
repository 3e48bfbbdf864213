// The board's system folder as a run opened it, from which the board's
// other files are reached where their host paths lie inside it: a run then
// reads and writes the board that it chose, whatever is moved on the way
// to that folder meanwhile, and walks that way once. A file elsewhere is
// reached by its own path.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/expected.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/folder.h"

namespace vemo::radata {

class BoardRoot {
 public:
  // `system` is the system folder opened at `host_path` (which ends in
  // its separator, see folder_host_path); without one, every file is
  // reached by its path.
  // The path is the caller's, who keeps it for as long as this lives.
  BoardRoot(platform::FileSystem& files, platform::Folder* system = nullptr,
            std::string_view host_path = "")
      : files_(files), system_(system), host_path_(host_path) {}

  // The folder at `host_path`, ending in its separator, its names matched
  // as `names` says.
  platform::FolderHandle open_folder(const std::string& host_path,
                                     platform::NameMatching names) const;
  // The file at `host_path`, for reading.
  platform::Expected<std::unique_ptr<platform::InputFile>, platform::FileError>
  open_for_reading(const std::string& host_path) const;
#if VEMO_HOLDS_FOLDERS_OPEN
  // The stamp of the file at `host_path` (see Folder::stamp), for the
  // watcher, which runs where folders are held open.
  std::optional<platform::FileStamp> stamp(const std::string& host_path) const;
#endif

 private:
  // What follows the system folder's path in `host_path`, where it lies
  // inside; byte for byte, as another letter case may be another folder.
  std::optional<std::string_view> inside(const std::string& host_path) const;

  platform::FileSystem& files_;
  platform::Folder* system_;
  std::string_view host_path_;
};

}  // namespace vemo::radata
