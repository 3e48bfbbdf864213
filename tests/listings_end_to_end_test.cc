// Where a run lists the text folder: a board's text folder may hold
// thousands of files, and a listing reads every name in it. vemo's own
// files bear vemo's names, so a run whose screen is there lists nothing;
// only a first run looks for a screen that stands in another letter case,
// which it replaces under vemo's own name. The listings are counted under
// strace, not timed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

bool strace_works() {
  return std::system("/usr/bin/strace -qq -o /dev/null true >/dev/null 2>&1") ==
         0;
}

struct TracedRun {
  RunResult result;
  int listings = 0;  // folders opened to be listed
};

// A run on `board` with `args`, under strace.
TracedRun traced_run(const Board& board, std::vector<std::string> args) {
  const std::string trace = board.dir / "trace";
  Run run{std::move(args), board.environment(), {}, {}};
  run.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  run.wrapper = {"/usr/bin/strace", "-qq", "-o", trace, "-e", "trace=openat"};
  TracedRun traced{run_vemo(run)};
  std::istringstream lines(read_file(trace));
  for (std::string line; std::getline(lines, line);) {
    if (line.find(", \".\", ") != std::string::npos &&
        line.find("O_DIRECTORY") != std::string::npos &&
        line.find("O_PATH") == std::string::npos) {
      ++traced.listings;
    }
  }
  fs::remove(trace);
  return traced;
}

TEST(Listings, ARunWhoseScreenIsThereListsNothing) {
  if (!strace_works()) GTEST_SKIP() << "needs strace, allowed to trace";
  for (const bool plain_text : {false, true}) {
    SCOPED_TRACE(plain_text ? "/ASC" : "without /ASC");
    const Board board;
    std::vector<std::string> args = {"1", "@abc.de"};
    if (plain_text) args.push_back("/ASC");
    ASSERT_EQ(board.run(args).exit_status, 0);
    for (int run = 0; run < 2; ++run) {
      const TracedRun again = traced_run(board, args);
      EXPECT_EQ(again.result.exit_status, 0) << again.result.err;
      EXPECT_EQ(again.listings, 0);
    }
  }
}

// A screen the board shows under another letter case (a sysop's, or one
// left by a copy of the board) is replaced, not doubled: the board would
// show whichever of the two its emulator lists first.
TEST(Listings, AScreenInAnotherLetterCaseIsReplacedUnderVemosName) {
  if (!strace_works()) GTEST_SKIP() << "needs strace, allowed to trace";
  const struct {
    std::string what;
    std::vector<std::string> earlier;
    std::vector<std::string> options;
    std::vector<std::string> after;
  } cases[] = {
      {"the screen", {"netaddr1.ans"}, {}, {"NETADDR1.ANS"}},
      {"two of them", {"Netaddr1.Ans", "netaddr1.ans"}, {}, {"NETADDR1.ANS"}},
      {"the screen and its plain text, with /ASC",
       {"netaddr1.ans", "netaddr1.asc"},
       {"/ASC"},
       {"NETADDR1.ANS", "NETADDR1.ASC"}},
      {"another node's screen stays",
       {"netaddr2.ans"},
       {},
       {"NETADDR1.ANS", "netaddr2.ans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    for (const std::string& name : c.earlier) {
      board.dir.write("TXT/" + name, "an earlier screen");
    }
    std::vector<std::string> args = {"1", "@abc.de"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TracedRun first = traced_run(board, args);
    ASSERT_EQ(first.result.exit_status, 0) << first.result.err;
    // One listing finds them all.
    EXPECT_EQ(first.listings, 1);
    EXPECT_EQ(entries(board.dir / "TXT"), c.after);
    EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
    for (const std::string& name : c.earlier) {
      if (name.starts_with("netaddr2")) continue;
      EXPECT_NE(first.result.err.find("Earlier screen removed - " +
                                      in_folder(board.dir / "TXT", name)),
                std::string::npos)
          << first.result.err;
    }
  }
}

}  // namespace
}  // namespace vemo::testing
