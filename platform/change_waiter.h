// Waiting, without waking up in between, until one of a few files may have
// changed, or until the service is told to stop or to read everything
// again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/expected.h"
#include "platform/trails.h"

namespace vemo::platform {

enum class Wake {
  kChange,  // one of the files may have changed, in the same folder
  // A folder on the way to one of the files may have changed too (moved,
  // deleted, a link on the way re-pointed, its owner or rights changed),
  // or the waiter cannot tell, as when it looks every so often or events
  // were lost: paths walked before must be walked again.
  kFolderChange,
  kReload,  // SIGHUP: read everything again
  kStop,    // SIGTERM or SIGINT: end
};

struct Watching {
  // Why a folder cannot be watched, where one cannot.
  std::optional<std::string> problem;
  // Whether a folder is watched now that was not before: a change made
  // there before the watch stood was missed, so the files must be read
  // again.
  bool newly_watched = false;
};

class ChangeWaiter {
 public:
  virtual ~ChangeWaiter() = default;
  // Makes a change on any of `trails` wake wait(): a file at its end
  // written, replaced, created, deleted or its permissions changed; a
  // folder on the way moved, removed or re-pointed; a folder at the end
  // of one (TrailKeeper::trail_to), any name in it but hidden ones
  // (the watcher's own work files and lock). The very folders the walks
  // judged are watched, each name as found there: a missing file or
  // folder where the walk found it missing, so that its creation is seen,
  // and a file reached through a link at the link and where it leads.
  virtual Watching watch(const std::vector<Trail>& trails) = 0;
  // The caller has just renamed files into `paths` itself: the next
  // wait() takes one move into each as no change, so that the caller's
  // own screens do not wake it. Any other event on them still does.
  virtual void moved_in_by_caller(const std::vector<std::string>& paths) = 0;
  // Whether a change, a stop or a reload is waiting already, told without
  // blocking: what the events queued show is kept, and the next wait()
  // returns it at once. The caller's own moves are taken as in wait().
  virtual bool change_waiting() = 0;
  // Blocks until a change, a stop or a reload, or for at most
  // `timeout_milliseconds` where given (then kFolderChange, as when the
  // poll interval is up: nothing tells what changed). Signals that arrive
  // while the caller works wait until the next call, so work in progress
  // ends first.
  virtual Wake wait(std::optional<int> timeout_milliseconds = std::nullopt) = 0;
  // Blocks for `milliseconds`, or until a stop or a reload, leaving the
  // changes to files unread for the next wait(): a caller that holds its
  // work back for a while spends nothing on the changes meanwhile, however
  // many there are. kStop or kReload, or kChange once the time is up.
  virtual Wake pause(int milliseconds) = 0;
};

// The host's waiter: file system events, or with `poll_milliseconds` a
// wake-up at that interval for file systems that send no events (network
// shares, some FUSE mounts). Blocks SIGTERM, SIGINT and SIGHUP for the
// process, to take them in wait().
Expected<std::unique_ptr<ChangeWaiter>, std::string> make_change_waiter(
    std::optional<int> poll_milliseconds);

}  // namespace vemo::platform
