// One vemo-watch per text folder. Two watchers of one board (one for
// each of two hosts, or a service and one started by hand) would each put
// back the other's screens without end; the first to start holds a lock,
// and the second ends at once, naming it.
#pragma once

#include <memory>
#include <string>

#include "platform/board_user.h"
#include "platform/expected.h"
#include "platform/file_system.h"
#include "platform/folder.h"

namespace vemo::platform {

// A lock held as long as the object lives.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // Whether the lock file in `folder`, as opened now, is still the one
  // held: a folder or lock file put in its place since is not locked by
  // it.
  virtual bool guards(const Folder& folder) const = 0;
};

// Why a lock was not taken, in a sentence for the log.
struct LockRefusal {
  // Held by another watcher (the sentence names its process ID), rather
  // than a lock file that cannot be made or opened.
  bool held_by_another = false;
  std::string text;
};

// Takes the lock of `folder`, the text folder as the watcher's own walk
// opened it: a write lock on ".vemo-watch.lock" in it, made (empty) where
// it is missing, with the rights and rules of `access`. A second watcher
// learns the first one's process ID from the lock itself.
Expected<std::unique_ptr<FolderLock>, LockRefusal> lock_folder(
    const Folder& folder, const BoardAccess& access);

}  // namespace vemo::platform
