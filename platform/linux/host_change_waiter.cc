// Linux: inotify on the folders of the files (a file replaced by a rename
// or deleted and created again is a new inode, which a watch on the file
// itself would lose), signalfd for the signals, and poll() on both.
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

#include "platform/case_insensitive_path.h"
#include "platform/change_waiter.h"

namespace vemo::platform {
namespace {

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_link(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Splits `path` into its folder and its last name; "x" is in ".".
std::pair<std::string, std::string> split(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// What a watch on a folder waits for: a name in it written, made, removed,
// renamed or its permissions changed, and the folder itself going away.
constexpr std::uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
    IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// How often a folder that cannot be watched is looked at instead, unless
// --poll says otherwise.
constexpr int kFallbackPollMilliseconds = 1000;

// For the tests: a folder whose watch fails as when the user's watches run
// out (fs.inotify.max_user_watches), which a test cannot arrange without
// upsetting the rest of the machine.
std::optional<std::string> unwatchable_for_tests() {
  if (const char* folder = std::getenv("VEMO_WATCH_TEST_UNWATCHABLE")) {
    return std::string(folder);
  }
  return std::nullopt;
}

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
      : signals_(signals),
        events_(events),
        poll_(poll),
        unwatchable_(unwatchable_for_tests()) {}
  ~HostChangeWaiter() override {
    close(signals_);
    if (events_ >= 0) close(events_);
  }
  HostChangeWaiter(const HostChangeWaiter&) = delete;
  HostChangeWaiter& operator=(const HostChangeWaiter&) = delete;

  Watching watch(const std::vector<std::string>& files) override {
    std::vector<std::string> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (events_ < 0) {
      // Polling: each look compares the files' stamps with these.
      look_at(std::move(sorted));
      return {};
    }
    // The same files, and nothing seen since that could have moved them,
    // their folders or where a link leads: the watches stand. Finding
    // every path again costs more than the rest of a change.
    if (sorted == watched_files_ && !rewatch_ && !falling_back_) return {};
    rewatch_ = false;
    std::map<std::string, Names> wanted;
    const auto want = [&](const std::string& file, NameKind kind) {
      auto [folder, name] = split(file);
      while (!is_folder(folder) && folder != "/" && folder != ".") {
        std::tie(folder, name) = split(folder);
        kind = NameKind::kFolder;
      }
      add_name(wanted[folder], folded(name), kind);
    };
    for (const std::string& file : sorted) {
      if (file.ends_with('/') && file.size() > 1) {
        // Any name in the folder: kept as the empty name.
        const std::string folder =
            resolve_case_insensitive(file.substr(0, file.size() - 1));
        if (is_folder(folder)) {
          add_name(wanted[folder], "", NameKind::kFile);
        } else {
          want(folder, NameKind::kFolder);
        }
        continue;
      }
      const std::string found = resolve_case_insensitive(file);
      const NameKind kind =
          is_folder(found) ? NameKind::kFolder : NameKind::kFile;
      want(found, kind);
      // A file reached through a link is written where the link leads:
      // that folder is watched too.
      if (char* target = realpath(found.c_str(), nullptr)) {
        if (found != target) want(target, kind);
        free(target);
      }
    }
    // Every folder on the way to them too, for the next name's moves and
    // removals: a folder two levels above RA exchanged for another user's
    // tree fires nothing in the folders of the files themselves.
    watch_the_way(wanted);
    Watching watching;
    std::map<int, Watched> watched;
    falling_back_ = false;
    for (const auto& [folder, names] : wanted) {
      const int wd =
          folder == unwatchable_
              ? (errno = ENOSPC, -1)
              : inotify_add_watch(events_, folder.c_str(), events_for(names));
      if (wd < 0) {
        // Looked at every so often instead, until a watch can be added.
        watching.problem = "cannot watch " + folder + " - " +
                           std::strerror(errno) + " - looking every " +
                           std::to_string(fallback_milliseconds()) +
                           " ms instead";
        falling_back_ = true;
        continue;
      }
      watching.newly_watched = watching.newly_watched || !watched_.contains(wd);
      // Two paths to one folder (one through a link) share its watch.
      Watched& entry = watched[wd];
      entry.folder = folder;
      for (const auto& [name, kind] : names) add_name(entry.names, name, kind);
    }
    for (const auto& [wd, unused] : watched_) {
      if (!watched.contains(wd)) inotify_rm_watch(events_, wd);
    }
    watched_ = std::move(watched);
    watched_files_ = std::move(sorted);
    if (falling_back_) look_at(watched_files_);
    return watching;
  }

  void moved_in_by_caller(const std::vector<std::string>& paths) override {
    for (const std::string& path : paths) own_moves_.push_back(folded(path));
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
        if (std::vector<Stamp> seen = stamps_now();
            seen != stamps_ || !settled(seen)) {
          stamps_ = std::move(seen);
          return look_at_everything(Wake::kFolderChange);
        }
        next_look = after(*look_every);
      }
    }
  }

 private:
  struct Watched {
    std::string folder;
    Names names;
  };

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
        const auto named = folder.names.find(folded(event->name));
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
        // The caller's own screen renamed into place: one such move.
        if ((event->mask & IN_MOVED_TO) != 0) {
          const auto own = std::find(own_moves_.begin(), own_moves_.end(),
                                     folded(folder.folder + "/" + event->name));
          if (own != own_moves_.end()) {
            own_moves_.erase(own);
            continue;
          }
        }
        at_least(Relevance::kFiles);
        // A file made anew or renamed into place may be a link, whose
        // target's folder must be watched as well.
        if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0 &&
            is_link(folder.folder + "/" + event->name)) {
          rewatch_ = true;
        }
      }
    }
    return relevance;
  }

  // Adds each folder above those of `wanted`, up to the root, with the
  // name of the next folder down as a folder of interest.
  static void watch_the_way(std::map<std::string, Names>& wanted) {
    std::vector<std::string> folders;
    for (const auto& [folder, names] : wanted) folders.push_back(folder);
    for (std::string folder : folders) {
      while (folder != "/" && folder != "." && folder.starts_with('/')) {
        auto [above, name] = split(folder);
        add_name(wanted[above], folded(name), NameKind::kWay);
        folder = above;
      }
    }
  }

  // What tells one state of a path from another without reading it: its
  // inode, size and times, or that nothing is there.
  struct Stamp {
    bool there = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0, changed = 0;
    bool operator==(const Stamp&) const = default;
  };

  static Stamp stamp_of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
  }

  // Whether every stamp is old enough to trust: file times tick coarsely
  // (every few milliseconds), so a file written again within the tick of
  // the look that took its stamp keeps it. A stamp under a second old
  // counts as a change at each look.
  static bool settled(const std::vector<Stamp>& stamps) {
    constexpr std::int64_t kSettled = 1'000'000'000;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    return std::all_of(stamps.begin(), stamps.end(), [now](const Stamp& s) {
      return !s.there ||
             (now - s.modified > kSettled && now - s.changed > kSettled);
    });
  }

  // The stamps of the files looked at and of their folders. A name missing
  // as written is looked for in other letter cases only where its folder
  // changed since the last look, so that a folder of many entries is
  // listed once for each change, not at every look.
  std::vector<Stamp> stamps_now() {
    std::vector<Stamp> stamps;
    for (const std::string& file : looked_at_) {
      const auto [folder, name] = split(file);
      const Stamp folder_stamp = stamp_of(folder);
      stamps.push_back(folder_stamp);
      if (name.empty()) continue;  // any name in the folder
      Found& found = found_[file];
      if (!found.known || found.folder != folder_stamp) {
        found = {true, folder_stamp, resolve_case_insensitive(file)};
      }
      stamps.push_back(stamp_of(found.path));
    }
    return stamps;
  }

  // From now on the looks compare the stamps of `files` with the ones they
  // have now.
  void look_at(std::vector<std::string> files) {
    looked_at_ = std::move(files);
    std::erase_if(found_, [this](const auto& entry) {
      return !std::binary_search(looked_at_.begin(), looked_at_.end(),
                                 entry.first);
    });
    stamps_ = stamps_now();
  }

  int fallback_milliseconds() const {
    return poll_.value_or(kFallbackPollMilliseconds);
  }

  int signals_;
  int events_;
  std::optional<int> poll_;
  std::optional<std::string> unwatchable_;
  // Whether a folder could not be watched at the last watch().
  bool falling_back_ = false;
  // Whether the watches must be found again at the next watch(), whatever
  // files it is given.
  bool rewatch_ = true;
  // The files of the last watch(), sorted, each once.
  std::vector<std::string> watched_files_;
  // Polling (or falling back): the files looked at, their stamps at the
  // last look, and where each was found, with its folder's stamp then.
  struct Found {
    bool known = false;
    Stamp folder;
    std::string path;
  };
  std::vector<std::string> looked_at_;
  std::vector<Stamp> stamps_;
  std::map<std::string, Found> found_;
  // The caller's own renames into place, in small letters, for the next
  // wait().
  std::vector<std::string> own_moves_;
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
