#include "platform/interrupts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/temporary_files.h"
#include "tests/temporary_directory.h"

namespace vemo::platform {
namespace {

// In a child process: a temporary file in progress, then `signal_number`.
// The handler must restore the terminal, remove the file and let the
// signal end the process.
TEST(InterruptHandlers, RestoreRemoveAndDieByTheSignal) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    testing::TemporaryDirectory dir;
    const std::string temporary = dir / ".NETADDR1.ANS.abcdef";
    std::ofstream(temporary) << "half a screen";
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(pipe_fds[1], STDERR_FILENO);
      install_interrupt_handlers("<restored>");
      register_temporary_file(temporary);
      raise(signal_number);
      _exit(0);  // not reached
    }
    close(pipe_fds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    char buffer[64] = {};
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer - 1);
    close(pipe_fds[0]);

    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "<restored>");
    EXPECT_FALSE(std::filesystem::exists(temporary));
  }
}

}  // namespace
}  // namespace vemo::platform
