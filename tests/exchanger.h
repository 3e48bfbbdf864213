// A board user who races the programs: a process of that user that swaps
// two names back and forth (renameat2 with RENAME_EXCHANGE, which the
// kernel does in one step, so that one of the two objects always stands
// at each name) until the test is done with it.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vemo::testing {

class Exchanger {
 public:
  // Starts swapping `a` and `b` as the user and group `id`.
  Exchanger(const std::string& a, const std::string& b, unsigned id) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 ||
          setresuid(id, id, id) != 0) {
        _exit(127);
      }
      while (true) {
        renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
      }
    }
  }
  ~Exchanger() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Exchanger(const Exchanger&) = delete;

  // Whether it is still swapping: a process that could not take on the
  // user ends at once, and a race against it would prove nothing.
  bool running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }
  Exchanger& operator=(const Exchanger&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace vemo::testing
