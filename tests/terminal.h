// Running vemo on a pseudo-terminal of its own, for tests of what a
// terminal is sent.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/run_vemo.h"

namespace vemo::testing {

struct Terminal {
  int master = -1;
  pid_t child = -1;
};

// Starts vemo on a new pseudo-terminal with `args` and `environment`. With
// `output_stopped`, the terminal's output is suspended first, as Ctrl-S
// suspends it: the program's first write to it waits until resume_output().
inline Terminal start_on_terminal(
    const std::vector<std::string>& args,
    const std::map<std::string, std::string>& environment,
    bool output_stopped = false) {
  ExecVectors vectors(args, environment);
  Terminal terminal;
  terminal.child = forkpty(&terminal.master, nullptr, nullptr, nullptr);
  if (terminal.child == 0) {
    if (output_stopped && tcflow(STDERR_FILENO, TCOOFF) != 0) _exit(126);
    execve(vectors.argv()[0], vectors.argv(), vectors.envp());
    _exit(127);
  }
  return terminal;
}

// Resumes the output of the terminal, as Ctrl-Q does.
inline void resume_output(const Terminal& terminal) {
  const int slave = open(ptsname(terminal.master), O_RDWR | O_NOCTTY);
  if (slave < 0) return;
  tcflow(slave, TCOON);
  close(slave);
}

// Waits until the program is blocked writing to its standard error (the
// console), as /proc shows its system call; false after ten seconds.
inline bool waits_in_console_write(pid_t child) {
  const std::string path = "/proc/" + std::to_string(child) + "/syscall";
  const std::string wanted = std::to_string(SYS_write) + " 0x2 ";
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    if (line.starts_with(wanted)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Reads what the terminal shows until `wanted` appears, the program has
// closed it, or ten seconds have passed.
inline void read_until(int master, std::string& screen,
                       std::string_view wanted) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (wanted.empty() || screen.find(wanted) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return;
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return;  // EIO once the program has gone
    screen.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace vemo::testing
