// Interrupting a run that waits (its colour file is a FIFO nobody writes
// to) on a real pseudo-terminal: the terminal must come back with its
// cursor shown and colours reset, and the process must end by the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "driver/build_texts.h"
#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

struct Terminal {
  int master = -1;
  pid_t child = -1;
};

// Starts vemo on a new pseudo-terminal with `args` and `environment`.
Terminal start_on_terminal(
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
void read_until(int master, std::string& screen, std::string_view wanted) {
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

TEST(Interrupts, TerminalRestoredAndTheSignalEndsTheRun) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const Board board;
    board.dir.write("TXT/NETADDR1.ANS", "earlier screen");
    const std::string fifo = board.dir / "VEMO.COL";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto environment = board.environment();
    environment["TERM"] = "xterm";

    Terminal terminal =
        start_on_terminal({"1", "@abc.de", "/C" + fifo}, environment);
    ASSERT_GT(terminal.child, 0);
    std::string screen;
    // The title is out once the run waits for the colour file.
    read_until(terminal.master, screen, driver::build_texts::kYears);
    ASSERT_NE(screen.find(driver::build_texts::kYears), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("\x1b[?25l"), std::string::npos);  // cursor hidden

    kill(terminal.child, signal_number);
    read_until(terminal.master, screen, "");
    int status = 0;
    waitpid(terminal.child, &status, 0);
    close(terminal.master);

    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(screen.ends_with("\x1b[0m\x1b[?25h")) << screen;
    EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS"), "earlier screen");
    EXPECT_EQ(entries(board.dir / "TXT"),
              std::vector<std::string>{"NETADDR1.ANS"});
  }
}

}  // namespace
}  // namespace vemo::testing
