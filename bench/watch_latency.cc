// How soon vemo-watch has a caller's screen in place after the board
// writes the caller's record, side by side with what a batch file pays to
// start vemo for the same node; then its wake-ups when idle and its
// resident memory, after 1,000 and after 100,000 changes.
//
//   build/watch_latency [build-directory]
//
// It reports; it passes or fails nothing.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "radata/ra_encode.h"
#include "screen/address_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChanges = 1000;
constexpr int kLongRun = 100000;

[[noreturn]] void die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

pid_t start(const std::vector<std::string>& args,
            const std::vector<std::string>& environment, bool quiet) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : environment) {
    envp.push_back(const_cast<char*>(e.c_str()));
  }
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// The board's way of logging a caller in: open, seek, write, close.
void write_record(const std::string& useron, int node,
                  const std::string& name) {
  const std::string record = vemo::radata::encode_useron({{name, "h"}});
  const int fd = open(useron.c_str(), O_WRONLY);
  if (fd < 0) die("open USERON.BBS");
  if (pwrite(fd, record.data(), record.size(),
             static_cast<off_t>((node - 1) * record.size())) !=
      static_cast<ssize_t>(record.size())) {
    die("pwrite");
  }
  close(fd);
}

// Waits until the screen of `node` has been renamed into place holding
// `address`: each screen put in place is one IN_MOVED_TO event in the text
// folder, and one read may bring several.
void wait_for_screen(int events, const std::string& folder, int node,
                     const std::string& address) {
  const std::string name = "NETADDR" + std::to_string(node) + ".ANS";
  alignas(inotify_event) char buffer[4096];
  while (true) {
    const ssize_t got = read(events, buffer, sizeof buffer);
    if (got <= 0) die("inotify read");
    bool ours = false;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 &&
          name == event->name) {
        ours = true;
      }
    }
    if (!ours) continue;
    std::ifstream screen(folder + "/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(screen)),
                            std::istreambuf_iterator<char>());
    if (bytes.find(address) != std::string::npos) return;
  }
}

// The address the screen shows for a caller named `name`.
std::string address_of(const std::string& name) {
  return vemo::screen::address_text(name, "@bbs.example.org");
}

long status_field(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

long wake_ups(pid_t pid) {
  return status_field(pid, "voluntary_ctxt_switches") +
         status_field(pid, "nonvoluntary_ctxt_switches");
}

// Reads away every event already queued.
void drain(int events) {
  while (true) {
    pollfd fd = {events, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) return;
    char buffer[4096];
    if (read(events, buffer, sizeof buffer) <= 0) return;
  }
}

double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    return times[static_cast<std::size_t>(q * (times.size() - 1))];
  };
  std::printf("%-44s %8zu %10.1f %10.1f %10.1f\n", what, times.size(), at(0.5),
              at(0.99), times.back());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = argc > 1 ? argv[1] : "build";
  const std::string watch = fs::absolute(build + "/vemo-watch");
  const std::string vemo = fs::absolute(build + "/vemo");
  // The board in TMPDIR (or /tmp): on a disk, each screen's fsync is much
  // of what both sides pay; on a tmpfs, nothing.
  const char* tmpdir = std::getenv("TMPDIR");
  std::string scratch =
      std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
      "/vemo-bench-XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr) die("mkdtemp");
  const std::string board = scratch;
  fs::create_directories(board + "/RA");
  fs::create_directories(board + "/TXT");
  std::ofstream(board + "/RA/CONFIG.RA", std::ios::binary)
      << vemo::radata::encode_config(board + "/TXT");
  std::vector<vemo::radata::NodeUser> users(9, {"Somebody", "h"});
  std::ofstream(board + "/RA/USERON.BBS", std::ios::binary)
      << vemo::radata::encode_useron(users);
  const std::string useron = board + "/RA/USERON.BBS";
  const std::vector<std::string> environment = {"RA=" + board + "/RA"};

  const int events = inotify_init1(IN_CLOEXEC);
  if (events < 0 ||
      inotify_add_watch(events, (board + "/TXT").c_str(), IN_MOVED_TO) < 0) {
    die("inotify");
  }
  const pid_t watcher = start({watch, "@bbs.example.org"}, environment, true);
  const std::string text_folder = board + "/TXT";
  for (int node = 1; node <= 9; ++node) {
    // Written at start in any order: each is looked for on its own.
    while (
        !fs::exists(text_folder + "/NETADDR" + std::to_string(node) + ".ANS")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  drain(events);

  // Callers one after another as fast as the screens appear, where each
  // change finds the watcher still at the end of the one before (checking
  // the other screens, watching again); then with 5 ms between them, as
  // callers of a board come (seconds apart, in truth).
  const auto changes = [&](std::chrono::milliseconds apart,
                           const std::string& prefix) {
    std::vector<double> watched;
    for (int i = 0; i < kChanges; ++i) {
      const int node = 1 + i % 9;
      const std::string name = prefix + std::to_string(i);
      std::this_thread::sleep_for(apart);
      write_record(useron, node, name);
      const auto closed = Clock::now();
      wait_for_screen(events, text_folder, node, address_of(name));
      watched.push_back(microseconds(Clock::now() - closed));
    }
    return watched;
  };
  const std::vector<double> back_to_back =
      changes(std::chrono::milliseconds(0), "Caller ");
  const std::vector<double> apart =
      changes(std::chrono::milliseconds(5), "Apart ");
  const long rss_early = status_field(watcher, "VmRSS");

  std::vector<double> started;
  for (int i = 0; i < kChanges; ++i) {
    const auto before = Clock::now();
    const pid_t run =
        start({vemo, std::to_string(1 + i % 9), "@bbs.example.org"},
              environment, true);
    waitpid(run, nullptr, 0);
    started.push_back(microseconds(Clock::now() - before));
  }
  // vemo's own screens went into the same folder; their events are not the
  // watcher's.
  drain(events);

  std::printf("%-44s %8s %10s %10s %10s\n", "from the record's close (us)",
              "count", "median", "p99", "max");
  report("vemo-watch: new screen, changes back to back", back_to_back);
  report("vemo-watch: new screen, changes 5 ms apart", apart);
  report("vemo: process start to exit", started);

  const long before_quiet = wake_ups(watcher);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long quiet = wake_ups(watcher) - before_quiet;
  std::printf("wake-ups of vemo-watch in 3 s with nothing changing: %ld\n",
              quiet);

  for (int i = 0; i < kLongRun; ++i) {
    const int node = 1 + i % 9;
    const std::string name = "Long " + std::to_string(i);
    write_record(useron, node, name);
    wait_for_screen(events, text_folder, node, address_of(name));
  }
  std::printf(
      "resident memory of vemo-watch: %ld KiB after %d changes, "
      "%ld KiB after %d more (peak %ld KiB)\n",
      rss_early, 2 * kChanges, status_field(watcher, "VmRSS"), kLongRun,
      status_field(watcher, "VmHWM"));

  kill(watcher, SIGTERM);
  int status = 0;
  waitpid(watcher, &status, 0);
  std::printf("vemo-watch ended with status %d\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  fs::remove_all(board);
  return 0;
}
