// The ways the host's file system walked, for a change waiter to watch
// (ChangeWaiter::watch): only a host that holds folders open and watches
// them (Linux, for vemo-watch) keeps them, and only the programs that
// watch ask for them.
#pragma once

#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "platform/folder.h"

namespace vemo::platform {

// The way a walk of the file system took to a file or folder: the folders
// it looked each name up in, as opened, and what it found there. A change
// waiter watches that very way, rather than walk the path again under
// rules of its own. Only the host's layer reads the steps; the portable
// layer hands trails on.
struct TrailSteps;
struct Trail {
  std::shared_ptr<const TrailSteps> steps;
};

class TrailKeeper {
 public:
  virtual ~TrailKeeper() = default;
  // The trail of each walk the host's file system and its folders made
  // since it was last asked, in order: to what was read, written,
  // removed, looked at or looked for, where it was found or where the
  // walk ended.
  virtual std::vector<Trail> take_trails() = 0;
  // The trail of the walk to `folder`, one of the host's. Where it was
  // opened, the folder itself is at its end, any name in it counting: a
  // change to anything in it (a file removed that frees room) is then a
  // change to answer. Where it could not be, up to where the walk failed.
  virtual Trail trail_to(const Folder& folder) const = 0;
};

// The host's keeper, for its one file system. Defined by the hosts that
// watch alone.
TrailKeeper& host_trail_keeper();

}  // namespace vemo::platform
