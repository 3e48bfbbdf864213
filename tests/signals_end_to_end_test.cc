// Signals that would end a run without a word, or leave a temporary file:
// the file size limit, a console or log whose reader went away, and an
// interrupt at the worst moment of a screen's replacement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/watcher.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";

// strace with the options that deliver `signal_name` to the program as it
// lets signals through again just after the temporary file is made (its
// second rt_sigprocmask()), before anything is written to it.
std::vector<std::string> interrupted_once_the_temporary_file_is_made(
    const std::string& signal_name) {
  return {kStrace,
          "-f",
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=rt_sigprocmask",
          "-e",
          "inject=rt_sigprocmask:signal=" + signal_name + ":when=2"};
}

bool strace_works() {
  return std::system("/usr/bin/strace -qq -o /dev/null true >/dev/null 2>&1") ==
         0;
}

TEST(Signals, AnInterruptJustAfterTheTemporaryFileIsMadeLeavesNone) {
  if (!strace_works()) GTEST_SKIP() << "needs strace, allowed to trace";
  for (const bool earlier_screen : {false, true}) {
    SCOPED_TRACE(earlier_screen ? "replacing a screen" : "a new screen");
    const Board board;
    if (earlier_screen) board.dir.write("TXT/NETADDR1.ANS", "old screen");
    vemo::testing::Run run{{"1", "@abc.de"}, board.environment(), {}, {}};
    run.wrapper = interrupted_once_the_temporary_file_is_made("SIGTERM");
    const RunResult r = run_vemo(run);
    EXPECT_EQ(r.signal, SIGTERM) << r.err;
    EXPECT_EQ(entries(board.dir / "TXT"),
              earlier_screen ? std::vector<std::string>{"NETADDR1.ANS"}
                             : std::vector<std::string>{});
    if (earlier_screen) {
      EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS"), "old screen");
    }
  }
}

// The file and descriptor calls of a run (under strace's -e trace=%file,
// %desc), by name, with how many times each was made.
std::map<std::string, int> calls_of_a_run(const Board& board,
                                          const std::string& trace) {
  vemo::testing::Run run{{"1", "@abc.de"}, board.environment(), {}, {}};
  run.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  run.wrapper = {kStrace, "-qq", "-o", trace, "-e", "trace=%file,%desc"};
  EXPECT_EQ(run_vemo(run).exit_status, 0);
  std::map<std::string, int> calls;
  std::istringstream lines(read_file(trace));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find('(');
    if (open != std::string::npos) ++calls[line.substr(0, open)];
  }
  return calls;
}

// A run killed at any of its file calls (SIGKILL: no handler runs, as
// after an out-of-memory kill or a crash) leaves at most its work file,
// which the next run removes: after it, the text folder holds the new
// screen and nothing else, however many runs were killed before.
TEST(Signals, ARunKilledAtAnyCallLeavesNothingTheNextRunKeeps) {
  if (!strace_works()) GTEST_SKIP() << "needs strace, allowed to trace";
  const Board board;
  ASSERT_EQ(board.run({"1", "@abc.de"}).exit_status, 0);
  const std::map<std::string, int> calls =
      calls_of_a_run(board, board.dir / "trace");
  fs::remove(board.dir / "trace");
  int strays = 0;
  for (const auto& [call, count] : calls) {
    for (int at = 1; at <= count; ++at) {
      SCOPED_TRACE(call + " " + std::to_string(at));
      vemo::testing::Run killed{{"1", "@abc.de"}, board.environment(), {}, {}};
      killed.environment["ASAN_OPTIONS"] = "detect_leaks=0";
      killed.wrapper = {
          kStrace,
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=%file,%desc",
          "-e",
          "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(at)};
      run_vemo(killed);
      if (fs::exists(board.dir / "TXT/.NETADDR1.ANS.new")) ++strays;
      const RunResult next = board.run({"1", "@abc.de"});
      ASSERT_EQ(next.exit_status, 0) << next.err;
      ASSERT_EQ(entries(board.dir / "TXT"),
                std::vector<std::string>{"NETADDR1.ANS"});
      EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
    }
  }
  // The kills between the work file's making and its rename left it.
  EXPECT_GT(strays, 0);
}

// A console whose reader went away (a pipe into a program that ended) is a
// failing console: the screen is still written, and the run is no success.
TEST(Signals, AConsoleWhoseReaderWentAwayIsNoSuccess) {
  const Board board;
  vemo::testing::Run run{{"1", "@abc.de"}, board.environment(), {}, {}};
  run.standard_error_closed = true;
  const RunResult r = run_vemo(run);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "\r\r\n");
  EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR1.ANS"});
}

bool shows(const Board& board, int node, const std::string& address) {
  return read_file(board.dir / ("TXT/NETADDR" + std::to_string(node) + ".ANS"))
             .find(address) != std::string::npos;
}

TEST(Signals, TheWatcherGoesOnWhenItsLogsReaderWentAway) {
  const Board board;
  Watcher watcher({"@abc.de"}, board.environment(), true);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  write_record_in_place(board.dir, 2, {"Still Here", ""});
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "still.here@abc.de"); }));
  EXPECT_TRUE(watcher.running());
  EXPECT_EQ(watcher.stop(SIGTERM), 0);
}

// The screen that cannot be written takes the earlier one with it: the
// board must not show the previous caller's addresses meanwhile.
TEST(Signals, TheWatcherLogsTheFileSizeLimitAndGoesOn) {
  const Board board;
  board.dir.write("TXT/NETADDR1.ANS", "the previous caller's screen");
  Watcher watcher({"@abc.de"}, board.environment(), false, 1000);
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find("the file size limit was reached...") !=
               std::string::npos &&
           watcher.log().find(
               "node 1: Earlier screen removed - " +
               in_folder(board.dir / "TXT", "NETADDR1.ANS...")) !=
               std::string::npos;
  })) << watcher.log();
  EXPECT_TRUE(watcher.running());
  EXPECT_EQ(watcher.stop(SIGTERM), 0);
  // No screen, and no temporary file: only the watcher's lock.
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{".vemo-watch.lock"});
}

}  // namespace
}  // namespace vemo::testing
