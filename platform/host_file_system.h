// The host's own file system: platform/linux, platform/windows or
// platform/dos.
#pragma once

#include "platform/board_user.h"
#include "platform/file_system.h"

namespace vemo::platform {

class HostFileSystem final : public FileSystem {
 public:
  // `access` says whose rights are in use, for the reasons it gives, and
  // whether links of other users are to be refused.
  explicit HostFileSystem(BoardAccess access = {});

  Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      const std::string& path) override;
  Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      const std::string& path) override;
  std::optional<FileStamp> stamp(const std::string& path) override;
  Expected<bool, FileError> remove_file(const std::string& path) override;

  // The rights in use from now on, once the process took on the board's
  // user.
  void use(BoardAccess access) { access_ = std::move(access); }

 private:
  BoardAccess access_;
};

// Takes on the board's user for `system_folder` (see board_user.h) and has
// `files` reach the board with that user's rights from then on.
inline Expected<BoardAccess, std::string> take_on_board_user(
    const std::string& system_folder, HostFileSystem& files) {
  auto access = take_on_board_user(system_folder);
  if (access) files.use(*access);
  return access;
}

}  // namespace vemo::platform
