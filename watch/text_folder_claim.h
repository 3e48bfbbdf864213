// The watcher's claim on the text folder it writes screens into: one
// vemo-watch per text folder (see platform/folder_lock.h). The claim holds
// the folder's lock for as long as it lives, and takes the lock anew where
// the folder it guards is no longer the one at the text folder's place.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "driver/notes.h"
#include "platform/board_user.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "platform/folder_lock.h"

namespace vemo::watch {

class TextFolderClaim {
 public:
  // Locks with the rights of `access`; says on `log` why a lock file
  // cannot be made, once until that changes.
  TextFolderClaim(const platform::BoardAccess& access, driver::Notes& log)
      : access_(access), log_(log) {}

  // Claims `folder`, the text folder as the watcher opened it, before
  // screens are written there: why they may not be (another watcher holds
  // it), or nothing. A lock file that cannot be made (a folder the board's
  // user may not write) is no reason to stop: it is said, and tried again
  // at the next claim.
  std::optional<std::string> claim(const platform::Folder& folder);

 private:
  const platform::BoardAccess& access_;
  driver::Notes& log_;
  std::unique_ptr<platform::FolderLock> lock_;
  // What was last said of a lock file that could not be made.
  std::string problem_;
};

}  // namespace vemo::watch
