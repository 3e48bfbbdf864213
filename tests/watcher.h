// The real vemo-watch, started in the background on a test's board, with
// its log caught in a file.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "radata/ra_encode.h"
#include "radata/ra_records.h"
#include "tests/file_contents.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {

class Watcher {
 public:
  // With `log_closed`, the log is a pipe whose reader went away, as when
  // the program that read it ended; with `file_size_limit`, files may not
  // grow past that many bytes, as after ulimit -f.
  // With `wrapper` (strace and its options, say), it runs under that
  // command.
  Watcher(const std::vector<std::string>& args,
          const std::map<std::string, std::string>& environment,
          bool log_closed = false,
          std::optional<long> file_size_limit = std::nullopt,
          const std::vector<std::string>& wrapper = {})
      : log_path_(log_dir_ / "log") {
    std::vector<std::string> wrapped = args;
    std::string program = VEMO_WATCH_BINARY;
    if (!wrapper.empty()) {
      wrapped.insert(wrapped.begin(), program);
      wrapped.insert(wrapped.begin(), wrapper.begin() + 1, wrapper.end());
      program = wrapper.front();
    }
    ExecVectors vectors(wrapped, environment, program);
    int closed_pipe[2] = {-1, -1};
    if (log_closed) {
      if (pipe(closed_pipe) != 0) throw std::runtime_error("pipe");
      close(closed_pipe[0]);
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      const int log = log_closed
                          ? closed_pipe[1]
                          : open(log_path_.c_str(), O_WRONLY | O_CREAT, 0644);
      const int in = open("/dev/null", O_RDONLY);
      if (log < 0 || in < 0) _exit(127);
      dup2(in, STDIN_FILENO);
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      std::signal(SIGPIPE, SIG_DFL);
      std::signal(SIGXFSZ, SIG_DFL);
      if (file_size_limit) {
        const rlimit limit = {static_cast<rlim_t>(*file_size_limit),
                              static_cast<rlim_t>(*file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execve(vectors.argv()[0], vectors.argv(), vectors.envp());
      _exit(127);
    }
    if (closed_pipe[1] >= 0) close(closed_pipe[1]);
  }
  ~Watcher() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  std::string log() const { return read_file(log_path_); }

  // Sends `signal_number` and waits for the end; returns the exit status,
  // -1 when it ended by a signal, or -2 when it did not end within a few
  // seconds (and was killed).
  int stop(int signal_number = SIGTERM) {
    kill(pid_, signal_number);
    int status = 0;
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Whether it is still running (an ended one is left to stop() to reap).
  bool running() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info,
                  WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  void signal(int signal_number) const { kill(pid_, signal_number); }

  pid_t pid() const { return pid_; }

 private:
  TemporaryDirectory log_dir_;
  std::string log_path_;
  pid_t pid_ = -1;
};

// The board's way of logging a caller in: open, seek, write the record,
// close. `useron` is the file, USERON.BBS of the board where empty.
inline void write_record_in_place(const TemporaryDirectory& board, int node,
                                  const radata::NodeUser& user,
                                  const std::string& useron = "") {
  std::fstream file(useron.empty() ? board / "RA/USERON.BBS" : useron,
                    std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((node - 1) * static_cast<long>(radata::kUseronRecordSize));
  const std::string record = radata::encode_useron({user});
  file.write(record.data(), static_cast<std::streamsize>(record.size()));
}

// Waits until `condition` holds, looking every few milliseconds; false if
// it still does not after a generous while. This only keeps a broken
// watcher from hanging the test: no test here measures speed.
inline bool eventually(const std::function<bool()>& condition) {
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace vemo::testing
