// The host's own file system: platform/linux, platform/windows or
// platform/dos.
#pragma once

#include <memory>

#include "platform/board_user.h"
#include "platform/file_system.h"
#include "platform/folder.h"

namespace vemo::platform {

class HostFileSystem final : public FileSystem {
 public:
  // `access` says whose rights are in use, for the reasons it gives, and
  // whether links of other users are to be refused.
  explicit HostFileSystem(BoardAccess access = {});

#if VEMO_HOLDS_FOLDERS_OPEN
  std::unique_ptr<Folder> open_folder(const std::string& path,
                                      NameMatching names) override;
#endif
  Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      const std::string& path) override;
  Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      const std::string& path) override;
  Expected<bool, FileError> remove_file(const std::string& path) override;
  std::vector<std::string> take_notes() override;

  // The rights in use from now on, once the process took on the board's
  // user.
  void use(BoardAccess access) { access_ = std::move(access); }

 private:
  BoardAccess access_;
};

// The board's system folder as opened, and whose rights are used on it.
struct BoardFolder {
  BoardAccess access;
  FolderHandle folder;
};

// Whether a walk by path that failed with `failure` is one to take again
// from the board's folder as the program opened it at its start (by root,
// before it took on the board's user), for a path below it: the way to
// the board is closed to the rights in use, which that folder does not
// need.
bool way_closed_to_the_user(const FileError& failure);

// Opens the board's system folder `folder` (a host path ending in its
// separator) and, run by root, takes on its owner (see board_user.h): the
// folder returned is the one whose owner was taken on, and it and `files`
// reach the board with that user's rights from then on. Returns where and
// why that failed; the process must not go on then.
Expected<BoardFolder, std::string> open_board_folder(const std::string& folder,
                                                     HostFileSystem& files);

}  // namespace vemo::platform
