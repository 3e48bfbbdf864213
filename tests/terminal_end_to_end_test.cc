// The console on a real pseudo-terminal: its colours and cursor, how both
// ways out leave the terminal, and an interrupted run that waits (its
// terminal's output suspended, as by Ctrl-S), which must restore the
// terminal too and end by the signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/terminal.h"

namespace vemo::testing {
namespace {

constexpr std::string_view kStart = "\x1b[?25l\x1b[2J\x1b[H";
constexpr std::string_view kRestore = "\x1b[0m\x1b[?25h";

// Runs vemo on a terminal to its end and returns what the terminal got.
std::string run_on_terminal(const std::vector<std::string>& args,
                            std::map<std::string, std::string> environment,
                            int& status) {
  environment["TERM"] = "xterm";
  Terminal terminal = start_on_terminal(args, environment);
  std::string screen;
  read_until(terminal.master, screen, "");
  waitpid(terminal.child, &status, 0);
  close(terminal.master);
  return screen;
}

TEST(Terminal, BothWaysOutShowTheCursorAndResetTheColours) {
  const Board board;
  const struct {
    std::string what;
    std::vector<std::string> args;
    int exit_status;
    std::vector<std::string> coloured;  // SGR then text, as shown
  } cases[] = {
      {"help",
       {},
       0,
       {"\x1b[96;25m VEMO - Skellond ", "\x1b[94;25mv1.00",
        "\x1b[97;25mVEMO nodenumber hostname options",
        "\x1b[37;25m Contacting Quillmere Software..."}},
      {"screen",
       {"1", "@abc.de"},
       0,
       {"\x1b[90;25m\r\n\r \xE2\x96\xA0\x1b[32;25m Unable to open VEMO "
        "colour"}},
      {"fatal",
       {"0", "@abc.de"},
       1,
       {"\x1b[91;25m\a\r\n\r \xE2\x96\xA0 1st parameter MUST be a node "
        "number"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = 0;
    const std::string screen =
        run_on_terminal(c.args, board.environment(), status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_status);
    EXPECT_TRUE(screen.starts_with(kStart)) << screen;
    for (const std::string& piece : c.coloured) {
      EXPECT_NE(screen.find(piece), std::string::npos) << piece;
    }
    // The cursor comes back and the colours are reset after the last
    // console text; only the line break of standard output may follow (the
    // terminal turns its LF into CR LF).
    const std::size_t restore = screen.rfind(kRestore);
    ASSERT_NE(restore, std::string::npos) << screen;
    const std::string after = screen.substr(restore + kRestore.size());
    EXPECT_TRUE(after.empty() || after == "\r\r\r\n") << after;
  }
}

TEST(Interrupts, TerminalRestoredAndTheSignalEndsTheRun) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const Board board;
    board.dir.write("TXT/NETADDR1.ANS", "earlier screen");
    auto environment = board.environment();
    environment["TERM"] = "xterm";

    // The run hands its console text over before it writes the screen:
    // with the terminal's output suspended, it waits there.
    Terminal terminal = start_on_terminal({"1", "@abc.de"}, environment, true);
    ASSERT_GT(terminal.child, 0);
    ASSERT_TRUE(waits_in_console_write(terminal.child));

    kill(terminal.child, signal_number);
    resume_output(terminal);
    std::string screen;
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
