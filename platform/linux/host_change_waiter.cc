// Linux: inotify on the folders of the files (a file replaced by a rename
// or deleted and created again is a new inode, which a watch on the file
// itself would lose), signalfd for the signals, and poll() on both.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "platform/change_waiter.h"
#include "platform/linux/host_folder.h"
#include "platform/linux/resolve_path.h"

namespace vemo::platform {
namespace {

// Whether `name` in the folder open at `folder` is a link now.
bool is_link_in(const Descriptor& folder, const char* name) {
  struct stat info {};
  return fstatat(folder.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

// The path through which the kernel reaches what `folder` holds open: a
// watch is added on the very folder a walk judged, not on a second look
// by name.
std::string path_of_descriptor(const Descriptor& folder) {
  return "/proc/self/fd/" + std::to_string(folder.get());
}

// What a watch on a folder waits for: a name in it written, made, removed,
// renamed or its permissions changed, and the folder itself going away.
constexpr std::uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
    IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// How often a folder that cannot be watched is looked at instead, unless
// --poll says otherwise.
constexpr int kFallbackPollMilliseconds = 1000;

// What a name in a watched folder stands for: one of the files, a folder
// (or a link to one) on the way to them in a folder of theirs, or the next
// folder on the way from a folder above them all (kWay), of which only
// moves and removals matter.
enum class NameKind { kFile, kFolder, kWay };

// What the events read tell.
enum class Relevance { kNone, kFiles, kFolders };

// The names of interest in one watched folder, in small letters (the
// board's names are matched regardless of case, as DOS does); the empty
// name stands for any name but hidden ones.
using Names = std::map<std::string, NameKind>;

// Adds `name` as `kind`; a name that is both a file and a folder counts
// as a folder, and one on the way only takes the kind it has besides.
void add_name(Names& names, const std::string& name, NameKind kind) {
  NameKind& known = names.try_emplace(name, kind).first->second;
  if (kind == NameKind::kFolder || known == NameKind::kWay) known = kind;
}

// What a watch on a folder above all the files waits for: the next
// folder's moves and removals, and its own. Writes to other files there (a
// log in /srv, say) must not wake the watcher.
constexpr std::uint32_t kWayEvents = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// What a watch on a folder that holds folders of interest but none of the
// files waits for: those folders made, moved, removed, or given another
// owner or rights. Writes to the files beside them must not wake the
// watcher either.
constexpr std::uint32_t kFolderEvents = kWayEvents | IN_CREATE | IN_ATTRIB;

// The events a folder's watch waits for, by the kinds of its names.
std::uint32_t events_for(const Names& names) {
  std::uint32_t events = kWayEvents;
  for (const auto& [name, kind] : names) {
    if (kind == NameKind::kFile) return kEvents;
    if (kind == NameKind::kFolder) events = kFolderEvents;
  }
  return events;
}

class HostChangeWaiter final : public ChangeWaiter {
 public:
  HostChangeWaiter(int signals, int events, std::optional<int> poll)
      : signals_(signals), events_(events), poll_(poll) {}
  ~HostChangeWaiter() override {
    close(signals_);
    if (events_ >= 0) close(events_);
  }
  HostChangeWaiter(const HostChangeWaiter&) = delete;
  HostChangeWaiter& operator=(const HostChangeWaiter&) = delete;

  Watching watch(const std::vector<Trail>& trails) override {
    // The walks of the last watch() again, in the same order from the
    // same folders, as at every change in the steady state: nothing to
    // sort out.
    if (events_ >= 0 && !rewatch_ && !falling_back_ &&
        same_trails(trails, watched_trails_)) {
      return {};
    }
    const std::vector<const PassedName*> steps = steps_of(trails);
    if (events_ < 0) {
      // Polling: each look compares the stamps of the way with these.
      look_at(steps);
      return {};
    }
    // The same names in the same folders as the walks before passed, and
    // nothing seen since that could have moved them, their folders or
    // where a link leads: the watches stand.
    const bool same = std::equal(steps.begin(), steps.end(),
                                 watched_steps_.begin(), watched_steps_.end(),
                                 [](const PassedName* a, const PassedName* b) {
                                   return same_step(*a, *b);
                                 });
    watched_trails_ = trails;
    watched_steps_ = steps;
    if (same && !rewatch_ && !falling_back_) return {};
    rewatch_ = false;
    std::map<FolderId, Wanted> wanted;
    for (const PassedName* step : steps) want_step(wanted, *step);
    Watching watching;
    std::map<int, Watched> watched;
    falling_back_ = false;
    for (const auto& [id, folder] : wanted) {
      const int wd = inotify_add_watch(
          events_, path_of_descriptor(*folder.descriptor).c_str(),
          events_for(folder.names));
      if (wd < 0) {
        // Looked at every so often instead, until a watch can be added.
        watching.problem = "cannot watch " + folder.path + " - " +
                           std::strerror(errno) + " - looking every " +
                           std::to_string(fallback_milliseconds()) +
                           " ms instead";
        falling_back_ = true;
        continue;
      }
      watching.newly_watched = watching.newly_watched || !watched_.contains(wd);
      Watched& entry = watched[wd];
      entry.folder = folder.descriptor;
      entry.path = folder.path;
      entry.names = folder.names;
    }
    for (const auto& [wd, unused] : watched_) {
      if (!watched.contains(wd)) inotify_rm_watch(events_, wd);
    }
    watched_ = std::move(watched);
    if (falling_back_) look_at(steps);
    return watching;
  }

  void moved_in_by_caller(const std::vector<std::string>& paths) override {
    for (const std::string& path : paths) own_moves_.push_back(fold_case(path));
  }

  bool change_waiting() override {
    if (waiting_ != Relevance::kNone) return true;
    pollfd fds[2] = {{signals_, POLLIN, 0}, {events_, POLLIN, 0}};
    if (poll(fds, events_ >= 0 ? 2 : 1, 0) <= 0) return false;
    // A signal stays queued for wait() to take.
    if ((fds[0].revents & POLLIN) != 0) return true;
    if (events_ >= 0 && (fds[1].revents & POLLIN) != 0) {
      waiting_ = drain_events();
      own_moves_.clear();
    }
    return waiting_ != Relevance::kNone;
  }

  Wake wait(std::optional<int> timeout_milliseconds) override {
    using Clock = std::chrono::steady_clock;
    const auto after = [](int milliseconds) {
      return Clock::now() + std::chrono::milliseconds(milliseconds);
    };
    // The caller's own time (a retry) always wakes it. A look of the poll,
    // or of the fallback, wakes it only where a file or folder changed, so
    // that a large folder is not listed again for nothing.
    std::optional<Clock::time_point> theirs;
    if (timeout_milliseconds) theirs = after(*timeout_milliseconds);
    std::optional<int> look_every = poll_;
    if (falling_back_) look_every = fallback_milliseconds();
    std::optional<Clock::time_point> next_look;
    if (look_every) next_look = after(*look_every);
    // Where more than the files may have changed (time up, which tells
    // nothing, a folder on the way, a reload), every watch is found again.
    const auto look_at_everything = [this](Wake wake) {
      rewatch_ = true;
      return wake;
    };
    if (const Relevance seen = std::exchange(waiting_, Relevance::kNone);
        seen != Relevance::kNone) {
      return seen == Relevance::kFolders
                 ? look_at_everything(Wake::kFolderChange)
                 : Wake::kChange;
    }
    while (true) {
      std::optional<Clock::time_point> until = theirs;
      if (next_look && (!until || *next_look < *until)) until = next_look;
      int left = -1;
      if (until) {
        left = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(
                   *until - Clock::now())
                   .count()));
      }
      pollfd fds[2] = {{signals_, POLLIN, 0}, {events_, POLLIN, 0}};
      const int ready = poll(fds, events_ >= 0 ? 2 : 1, left);
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        signalfd_siginfo info{};
        if (read(signals_, &info, sizeof info) == sizeof info) {
          return info.ssi_signo == SIGHUP ? look_at_everything(Wake::kReload)
                                          : Wake::kStop;
        }
      }
      if (ready > 0 && events_ >= 0 && (fds[1].revents & POLLIN) != 0) {
        const Relevance relevance = drain_events();
        if (relevance == Relevance::kFolders) {
          return look_at_everything(Wake::kFolderChange);
        }
        if (relevance == Relevance::kFiles) return Wake::kChange;
      }
      // The caller's own moves were queued before this wait began: any
      // not met in the first events read are none of them.
      own_moves_.clear();
      const auto now = Clock::now();
      if (theirs && now >= *theirs) {
        return look_at_everything(Wake::kFolderChange);
      }
      if (next_look && now >= *next_look) {
        if (std::vector<std::optional<FileStamp>> seen = stamps_now();
            seen != stamps_ || !stamps_settled_) {
          take_stamps(std::move(seen));
          return look_at_everything(Wake::kFolderChange);
        }
        next_look = after(*look_every);
      }
    }
  }

  Wake pause(int milliseconds) override {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - Clock::now())
                            .count();
      if (left <= 0) return Wake::kChange;
      pollfd signal{signals_, POLLIN, 0};
      const int ready = poll(&signal, 1, static_cast<int>(left));
      if (ready <= 0 || (signal.revents & POLLIN) == 0) continue;
      signalfd_siginfo info{};
      if (read(signals_, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo != SIGHUP) return Wake::kStop;
        rewatch_ = true;
        return Wake::kReload;
      }
    }
  }

 private:
  struct Watched {
    std::shared_ptr<const Descriptor> folder;
    std::string path;  // as walked, for the log and the caller's moves
    Names names;
  };

  // A folder by the file it is, so that two paths to it (one through a
  // link) share one watch, with every name of interest in it.
  using FolderId = std::pair<dev_t, ino_t>;
  struct Wanted {
    std::shared_ptr<const Descriptor> descriptor;
    std::string path;
    Names names;
  };

  // Every step of `trails`, each once, in an order of their own: walks
  // that passed the same way in another order, or twice (a screen looked
  // at and then written), pass the same steps.
  static std::vector<const PassedName*> steps_of(
      const std::vector<Trail>& trails) {
    std::vector<const PassedName*> steps;
    for (const Trail& trail : trails) {
      if (!trail.steps) continue;
      trail.steps->each(
          [&steps](const PassedName& step) { steps.push_back(&step); });
    }
    const auto key = [](const PassedName* step) {
      return std::tie(step->folder_path, step->name, step->found, step->last);
    };
    std::sort(steps.begin(), steps.end(),
              [&key](const PassedName* a, const PassedName* b) {
                return key(a) < key(b);
              });
    steps.erase(std::unique(steps.begin(), steps.end(),
                            [](const PassedName* a, const PassedName* b) {
                              return same_step(*a, *b);
                            }),
                steps.end());
    return steps;
  }

  // Whether `a` and `b` are walks from the same folders, each from the
  // very way the other started from, that looked up the same names there.
  static bool same_trails(const std::vector<Trail>& a,
                          const std::vector<Trail>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Trail& x, const Trail& y) {
                        if (!x.steps || !y.steps) return x.steps == y.steps;
                        const std::vector<PassedName>& mine = x.steps->names;
                        const std::vector<PassedName>& theirs = y.steps->names;
                        return x.steps->way == y.steps->way &&
                               std::equal(mine.begin(), mine.end(),
                                          theirs.begin(), theirs.end(),
                                          same_step);
                      });
  }

  // Whether two walks passed the same name in the same folder, as walked,
  // and found the same there.
  static bool same_step(const PassedName& a, const PassedName& b) {
    return a.found == b.found && a.last == b.last && a.name == b.name &&
           a.folder_path == b.folder_path;
  }

  // Adds what a change at `step` shows in: its name in the folder it was
  // looked up in, as the file itself (or the folder it names, or a
  // missing folder on the way), or as the way to it; a folder itself at
  // the end of a trail, as any name in it.
  static void want_step(std::map<FolderId, Wanted>& wanted,
                        const PassedName& step) {
    if (step.name.empty()) {
      want(wanted, step, "", NameKind::kFile);
      return;
    }
    using Found = PassedName::Found;
    NameKind kind = NameKind::kWay;
    if (step.found == Found::kMissing) {
      // A missing folder on the way is looked for as a folder; a missing
      // file (or text folder) as what the walk was for.
      kind = step.last ? NameKind::kFile : NameKind::kFolder;
    } else if (step.last) {
      // A link at the end, re-pointed, leads elsewhere: as a folder on
      // the way moved, everything is walked to again.
      kind = step.found == Found::kOther ? NameKind::kFile : NameKind::kFolder;
    }
    want(wanted, step, fold_case(step.name), kind);
  }

  static void want(std::map<FolderId, Wanted>& wanted, const PassedName& step,
                   const std::string& name, NameKind kind) {
    struct stat info {};
    if (fstat(step.folder->get(), &info) != 0) return;
    Wanted& folder = wanted[{info.st_dev, info.st_ino}];
    if (!folder.descriptor) {
      folder.descriptor = step.folder;
      folder.path = step.folder_path;
    }
    add_name(folder.names, name, kind);
  }

  // Reads every queued event and tells what they concern: a file of
  // interest, or a folder on the way (a watched folder itself, a folder
  // or link at a name on the way, or events lost).
  Relevance drain_events() {
    Relevance relevance = Relevance::kNone;
    const auto at_least = [&relevance](Relevance r) {
      relevance = std::max(relevance, r);
    };
    alignas(inotify_event) char buffer[16 * 1024];
    ssize_t got;
    while ((got = read(events_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED |
                            IN_Q_OVERFLOW)) != 0) {
          at_least(Relevance::kFolders);
          continue;
        }
        const auto found = watched_.find(event->wd);
        if (found == watched_.end()) continue;
        const Watched& folder = found->second;
        if (event->len == 0) {
          // The watched folder's own owner or rights.
          if ((event->mask & IN_ATTRIB) != 0) at_least(Relevance::kFolders);
          continue;
        }
        const auto named = folder.names.find(fold_case(event->name));
        if (named == folder.names.end()) {
          if (folder.names.contains("") && event->name[0] != '.') {
            at_least(Relevance::kFiles);
          }
          continue;
        }
        if (named->second != NameKind::kFile || (event->mask & IN_ISDIR) != 0) {
          at_least(Relevance::kFolders);
          continue;
        }
        // The caller's own screen renamed into place, and then closed (its
        // work file's lock is held until it is in place): one such move.
        if ((event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) != 0) {
          const auto own =
              std::find(own_moves_.begin(), own_moves_.end(),
                        fold_case(folder.path + "/" + event->name));
          if (own != own_moves_.end()) {
            if ((event->mask & IN_CLOSE_WRITE) != 0) own_moves_.erase(own);
            continue;
          }
        }
        at_least(Relevance::kFiles);
        // A file made anew or renamed into place may be a link, whose
        // target's folder must be watched as well.
        if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0 &&
            is_link_in(*folder.folder, event->name)) {
          rewatch_ = true;
        }
      }
    }
    return relevance;
  }

  // A path's state, told without reading it, is its FileStamp, or nothing
  // where nothing is there. What a stamp tells: which object it is and
  // whose, for a folder on the way, as files coming and going in it (in
  // /tmp, say) change nothing on the way; or its size and times as well.
  enum class Telling { kWhichAndWhose, kEverything };

  // The stamp of what a call that gave `result` found, telling `what`;
  // nothing where it found nothing.
  static std::optional<FileStamp> stamp_of(int result, const struct stat& info,
                                           Telling what) {
    if (result != 0) return std::nullopt;
    FileStamp stamp = platform::stamp_of(info);
    if (what == Telling::kWhichAndWhose) {
      stamp.size = 0;
      stamp.modified_nanoseconds = 0;
      stamp.changed_nanoseconds = 0;
    }
    return stamp;
  }

  // Whether every stamp is old enough to trust (see settled()).
  static bool settled(const std::vector<std::optional<FileStamp>>& stamps) {
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    return std::all_of(stamps.begin(), stamps.end(),
                       [now](const std::optional<FileStamp>& stamp) {
                         return !stamp || platform::settled(*stamp, now);
                       });
  }

  // The stamps of every folder on the way to the files looked at, as the
  // last walks found them, and of each name in them. Only a change to one
  // of them has the files walked to again, so that a folder of many
  // entries is listed (for a name in another letter case) once for each
  // change, not at every look.
  std::vector<std::optional<FileStamp>> stamps_now() const {
    std::vector<std::optional<FileStamp>> stamps;
    for (const PassedName& step : looked_at_) {
      const int folder = step.folder->get();
      struct stat info {};
      const bool on_the_way = !step.name.empty() && !step.last &&
                              step.found != PassedName::Found::kMissing;
      if (on_the_way) {
        stamps.push_back(stamp_of(
            fstatat(folder, step.name.c_str(), &info, AT_SYMLINK_NOFOLLOW),
            info, Telling::kWhichAndWhose));
        continue;
      }
      // The folder that holds a file of interest, or is of interest: a
      // name made there may be the file in another letter case.
      stamps.push_back(
          stamp_of(fstat(folder, &info), info, Telling::kEverything));
      if (step.name.empty()) continue;
      stamps.push_back(stamp_of(fstatat(folder, step.name.c_str(), &info, 0),
                                info, Telling::kEverything));
    }
    return stamps;
  }

  // From now on the looks compare the stamps of the way `steps` with the
  // ones they had when the last change was seen, where the walks passed
  // the same names as then: a change made while the caller read the files
  // is then seen at the next look. Elsewhere, with the ones they have now.
  void look_at(const std::vector<const PassedName*>& steps) {
    std::vector<PassedName> traced;
    traced.reserve(steps.size());
    for (const PassedName* step : steps) traced.push_back(*step);
    const auto same_name = [](const PassedName& a, const PassedName& b) {
      return a.folder_path == b.folder_path && a.name == b.name &&
             a.found == b.found;
    };
    const bool same_way =
        !stamps_.empty() &&
        std::equal(traced.begin(), traced.end(), looked_at_.begin(),
                   looked_at_.end(), same_name);
    looked_at_ = std::move(traced);
    if (!same_way) take_stamps(stamps_now());
  }

  // Keeps `stamps` for the next look to compare with. Where one was under
  // a second old as it was taken, the file may have changed in its tick
  // after the caller read it: the next look then counts as a change,
  // however old the stamp is by then.
  void take_stamps(std::vector<std::optional<FileStamp>> stamps) {
    stamps_settled_ = settled(stamps);
    stamps_ = std::move(stamps);
  }

  int fallback_milliseconds() const {
    return poll_.value_or(kFallbackPollMilliseconds);
  }

  int signals_;
  int events_;
  std::optional<int> poll_;
  // Whether a folder could not be watched at the last watch().
  bool falling_back_ = false;
  // Whether the watches must be found again at the next watch(), whatever
  // files it is given.
  bool rewatch_ = true;
  // The trails of the last watch(), and their steps, in order.
  std::vector<Trail> watched_trails_;
  std::vector<const PassedName*> watched_steps_;
  // Polling (or falling back): each name the walks to the files looked
  // at passed, and their stamps at the last look.
  std::vector<PassedName> looked_at_;
  std::vector<std::optional<FileStamp>> stamps_;
  // Whether every one of them was a second old as it was taken.
  bool stamps_settled_ = true;
  // The caller's own renames into place, in small letters, for the next
  // wait().
  std::vector<std::string> own_moves_;
  // What the events change_waiting() read show, for the next wait().
  Relevance waiting_ = Relevance::kNone;
  std::map<int, Watched> watched_;
};

}  // namespace

Expected<std::unique_ptr<ChangeWaiter>, std::string> make_change_waiter(
    std::optional<int> poll_milliseconds) {
  sigset_t stop_and_reload;
  sigemptyset(&stop_and_reload);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    sigaddset(&stop_and_reload, signal_number);
  }
  if (sigprocmask(SIG_BLOCK, &stop_and_reload, nullptr) != 0) {
    return unexpected(std::string("cannot block signals - ") +
                      std::strerror(errno));
  }
  const int signals = signalfd(-1, &stop_and_reload, SFD_CLOEXEC);
  if (signals < 0) {
    return unexpected(std::string("cannot take signals - ") +
                      std::strerror(errno));
  }
  int events = -1;
  if (!poll_milliseconds) {
    events = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (events < 0) {
      const int error = errno;
      close(signals);
      return unexpected(std::string("cannot watch files - ") +
                        std::strerror(error) + " (--poll works without)");
    }
  }
  return std::unique_ptr<ChangeWaiter>(
      std::make_unique<HostChangeWaiter>(signals, events, poll_milliseconds));
}

}  // namespace vemo::platform
