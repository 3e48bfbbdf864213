// How soon vemo-watch has a caller's screen in place after the board
// writes the caller's record, side by side with the least a watcher can
// do (bench/watch_floor.c, where given) and with what a batch file pays to
// start vemo for the same node, all three taken in turn; then its
// wake-ups when idle and its resident memory, after 1,000 and after
// 100,000 changes.
//
//   build/watch_latency [build-directory [watch-floor]]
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

// Waits until the screen of `node` in the folder watched as `watch` has
// been renamed into place holding `expected`, and returns when the rename
// was seen: each screen put in place is one IN_MOVED_TO event, and one
// read may bring several. The screen is read after the time is taken, as
// reading it is no part of the delay.
Clock::time_point wait_for_screen(int events, int watch,
                                  const std::string& folder, int node,
                                  const std::string& expected) {
  const std::string name = "NETADDR" + std::to_string(node) + ".ANS";
  alignas(inotify_event) char buffer[4096];
  while (true) {
    const ssize_t got = read(events, buffer, sizeof buffer);
    const auto seen = Clock::now();
    if (got <= 0) die("inotify read");
    bool ours = false;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->wd == watch && (event->mask & IN_MOVED_TO) != 0 &&
          event->len > 0 && name == event->name) {
        ours = true;
      }
    }
    if (!ours) continue;
    std::ifstream screen(folder + "/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(screen)),
                            std::istreambuf_iterator<char>());
    if (bytes.find(expected) != std::string::npos) return seen;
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

double at(std::vector<double> times, double quantile) {
  std::sort(times.begin(), times.end());
  return times[static_cast<std::size_t>(quantile * (times.size() - 1))];
}

// One row: the count, median, 99th percentile and largest, and the median
// and 99th percentile as parts of `whole` (vemo's median).
void report(const char* what, const std::vector<double>& times, double whole) {
  std::printf("%-40s %6zu %9.1f %9.1f %9.1f %7.2f %7.2f\n", what, times.size(),
              at(times, 0.5), at(times, 0.99), at(times, 1.0),
              at(times, 0.5) / whole, at(times, 0.99) / whole);
}

// A board in a folder of its own: RA with CONFIG.RA and nine callers in
// USERON.BBS, and its text folder.
struct TestBoard {
  std::string ra, text, useron;
  int watch = -1;  // the text folder's watch
};

TestBoard make_board(const std::string& scratch, const std::string& name,
                     int events) {
  const std::string root = scratch + "/" + name;
  TestBoard board{root + "/RA", root + "/TXT", root + "/RA/USERON.BBS"};
  fs::create_directories(board.ra);
  fs::create_directories(board.text);
  std::ofstream(board.ra + "/CONFIG.RA", std::ios::binary)
      << vemo::radata::encode_config(board.text);
  // Written long before callers come, as a board's is: a file written
  // within the last second is read again at each change, as its time may
  // not yet tell a second write from the first.
  fs::last_write_time(board.ra + "/CONFIG.RA",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  std::vector<vemo::radata::NodeUser> users(9, {"Somebody", "h"});
  std::ofstream(board.useron, std::ios::binary)
      << vemo::radata::encode_useron(users);
  board.watch = inotify_add_watch(events, board.text.c_str(), IN_MOVED_TO);
  if (board.watch < 0) die("inotify");
  return board;
}

void wait_for_every_screen(const TestBoard& board) {
  for (int node = 1; node <= 9; ++node) {
    // Written at start in any order: each is looked for on its own.
    while (
        !fs::exists(board.text + "/NETADDR" + std::to_string(node) + ".ANS")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string build = argc > 1 ? argv[1] : "build";
  const std::string watch = fs::absolute(build + "/vemo-watch");
  const std::string vemo = fs::absolute(build + "/vemo");
  const std::string floor = argc > 2 ? fs::absolute(argv[2]).string() : "";
  // The boards in TMPDIR (or /tmp): on a disk, each screen's fsync is much
  // of what every side pays; on a tmpfs, nothing.
  const char* tmpdir = std::getenv("TMPDIR");
  std::string scratch =
      std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
      "/vemo-bench-XXXXXX";
  if (mkdtemp(scratch.data()) == nullptr) die("mkdtemp");
  const int events = inotify_init1(IN_CLOEXEC);
  if (events < 0) die("inotify");
  // One board for each: the watcher's, the floor's, and vemo's own, so
  // that no side sees the others' screens.
  const TestBoard watched = make_board(scratch, "watched", events);
  const TestBoard floored = make_board(scratch, "floored", events);
  const TestBoard run = make_board(scratch, "run", events);

  const pid_t watcher =
      start({watch, "@bbs.example.org"}, {"RA=" + watched.ra}, true);
  wait_for_every_screen(watched);
  pid_t floor_pid = -1;
  if (!floor.empty()) {
    floor_pid = start({floor, floored.ra, floored.text}, {}, true);
    wait_for_every_screen(floored);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  drain(events);

  // One caller's record written, and the time until the screen is in
  // place: the watcher's screen holds the address, the floor's the name.
  int serial = 0;
  const auto change = [&](const TestBoard& board, bool is_floor) {
    const int node = 1 + serial % 9;
    const std::string name = "Caller " + std::to_string(serial++);
    write_record(board.useron, node, name);
    const auto closed = Clock::now();
    const auto seen = wait_for_screen(events, board.watch, board.text, node,
                                      is_floor ? name : address_of(name));
    return microseconds(seen - closed);
  };
  const auto run_vemo = [&](int i) {
    const auto before = Clock::now();
    const pid_t pid =
        start({vemo, std::to_string(1 + i % 9), "@bbs.example.org"},
              {"RA=" + run.ra}, true);
    waitpid(pid, nullptr, 0);
    return microseconds(Clock::now() - before);
  };

  // Callers one after another as fast as the screens appear, where each
  // change finds the watcher still at the end of the one before (checking
  // the other screens, watching again), in blocks of ten for each side in
  // turn.
  std::vector<double> watch_back, floor_back, watch_apart, floor_apart, started;
  constexpr int kBlock = 10;
  for (int i = 0; i < kChanges; i += kBlock) {
    for (int j = 0; j < kBlock; ++j)
      watch_back.push_back(change(watched, false));
    for (int j = 0; floor_pid > 0 && j < kBlock; ++j) {
      floor_back.push_back(change(floored, true));
    }
  }
  // Then 5 ms apart, as callers of a board come (seconds apart, in
  // truth), each side in turn with a vemo run beside them.
  const auto pause = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  // The two sides swap places at each round, so that each comes as often
  // right after the vemo run, whose process start and disk writes the one
  // after it feels.
  for (int i = 0; i < kChanges; ++i) {
    for (const bool watcher_now : {i % 2 == 0, i % 2 != 0}) {
      if (watcher_now) {
        pause();
        watch_apart.push_back(change(watched, false));
      } else if (floor_pid > 0) {
        pause();
        floor_apart.push_back(change(floored, true));
      }
    }
    pause();
    started.push_back(run_vemo(i));
  }
  drain(events);

  const double whole = at(started, 0.5);
  std::printf("%-40s %6s %9s %9s %9s %7s %7s\n", "from the record's close (us)",
              "count", "median", "p99", "max", "med/run", "p99/run");
  report("vemo-watch: changes back to back", watch_back, whole);
  if (floor_pid > 0)
    report("watch floor: changes back to back", floor_back, whole);
  report("vemo-watch: changes 5 ms apart", watch_apart, whole);
  if (floor_pid > 0)
    report("watch floor: changes 5 ms apart", floor_apart, whole);
  report("vemo: process start to exit", started, whole);
  if (floor_pid > 0) {
    kill(floor_pid, SIGTERM);
    waitpid(floor_pid, nullptr, 0);
  }

  const long before_quiet = wake_ups(watcher);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long quiet = wake_ups(watcher) - before_quiet;
  std::printf("wake-ups of vemo-watch in 3 s with nothing changing: %ld\n",
              quiet);

  const long rss_early = status_field(watcher, "VmRSS");
  for (int i = 0; i < kLongRun; ++i) change(watched, false);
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
  fs::remove_all(scratch);
  return 0;
}
