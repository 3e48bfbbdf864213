// Running vemo on a pseudo-terminal of its own, for tests of what a
// terminal is sent.
#pragma once

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/run_vemo.h"

namespace vemo::testing {

struct Terminal {
  int master = -1;
  pid_t child = -1;
};

// Starts vemo on a new pseudo-terminal with `args` and `environment`.
inline Terminal start_on_terminal(
    const std::vector<std::string>& args,
    const std::map<std::string, std::string>& environment) {
  ExecVectors vectors(args, environment);
  Terminal terminal;
  terminal.child = forkpty(&terminal.master, nullptr, nullptr, nullptr);
  if (terminal.child == 0) {
    execve(vectors.argv()[0], vectors.argv(), vectors.envp());
    _exit(127);
  }
  return terminal;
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
