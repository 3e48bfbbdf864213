// Linux: inotify on the folders of the files (a file replaced by a rename
// or deleted and created again is a new inode, which a watch on the file
// itself would lose), signalfd for the signals, and poll() on both.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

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

  Watching watch(const std::vector<std::string>& files) override {
    if (events_ < 0) return {};  // polling looks at everything
    // Each folder with the names in it that matter, in small letters: the
    // board's names are matched regardless of case, as DOS does.
    std::map<std::string, std::set<std::string>> wanted;
    const auto want = [&](const std::string& file) {
      auto [folder, name] = split(file);
      while (!is_folder(folder) && folder != "/" && folder != ".") {
        std::tie(folder, name) = split(folder);
      }
      wanted[folder].insert(folded(name));
    };
    for (const std::string& file : files) {
      const std::string found = resolve_case_insensitive(file);
      want(found);
      // A file reached through a link is written where the link leads:
      // that folder is watched too.
      if (char* target = realpath(found.c_str(), nullptr)) {
        if (found != target) want(target);
        free(target);
      }
    }
    Watching watching;
    std::map<int, std::set<std::string>> names;
    for (const auto& [folder, folder_names] : wanted) {
      const int wd = inotify_add_watch(events_, folder.c_str(), kEvents);
      if (wd < 0) {
        watching.problem =
            "cannot watch " + folder + " - " + std::strerror(errno);
        continue;
      }
      watching.newly_watched = watching.newly_watched || !names_.contains(wd);
      names[wd].insert(folder_names.begin(), folder_names.end());
    }
    for (const auto& [wd, unused] : names_) {
      if (!names.contains(wd)) inotify_rm_watch(events_, wd);
    }
    names_ = std::move(names);
    return watching;
  }

  Wake wait() override {
    while (true) {
      pollfd fds[2] = {{signals_, POLLIN, 0}, {events_, POLLIN, 0}};
      const int ready = poll(fds, events_ >= 0 ? 2 : 1, poll_.value_or(-1));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return Wake::kChange;  // the poll interval is up
      if ((fds[0].revents & POLLIN) != 0) {
        signalfd_siginfo info{};
        if (read(signals_, &info, sizeof info) == sizeof info) {
          return info.ssi_signo == SIGHUP ? Wake::kReload : Wake::kStop;
        }
      }
      if (events_ >= 0 && (fds[1].revents & POLLIN) != 0 && drain_events()) {
        return Wake::kChange;
      }
    }
  }

 private:
  // Reads every queued event; true when one concerns a file of interest
  // (or a watched folder itself, or events were lost).
  bool drain_events() {
    bool relevant = false;
    alignas(inotify_event) char buffer[16 * 1024];
    ssize_t got;
    while ((got = read(events_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED |
                            IN_Q_OVERFLOW)) != 0) {
          relevant = true;
          continue;
        }
        const auto found = names_.find(event->wd);
        if (event->len > 0 && found != names_.end() &&
            found->second.contains(folded(event->name))) {
          relevant = true;
        }
      }
    }
    return relevant;
  }

  int signals_;
  int events_;
  std::optional<int> poll_;
  std::map<int, std::set<std::string>> names_;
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
