// What only Windows does: drive letters that are the host's own, the
// system's reasons in the where-and-why lines, and a screen that the
// board holds open while it is replaced.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

using driver::Fatal;

const std::string kContact = "\n\n\r \xE2\x96\xA0 Contacting";

TEST(Windows, DriveLettersAreUsedAsTheyAreUnlessMapped) {
  const Board board;
  // The board's own paths carry drive letters and need no mapping.
  ASSERT_EQ(board.dir.path().string()[1], ':');
  RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 0) << r.err;

  // A drive of the board that lives in a folder of the host.
  board.dir.write("RA/CONFIG.RA", radata::encode_config("Q:\\TXT"));
  r = run_vemo({{"2", "@abc.de"},
                {{"RA", "Q:\\RA"}, {"VEMO_DRIVE_Q", board.dir / ""}},
                {},
                {}});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(read_file(board.dir / "TXT/NETADDR2.ANS").find("ann.lee@abc.de"),
            std::string::npos);
}

TEST(Windows, WhereAndWhyInTheSystemsTerms) {
  const struct {
    std::string what;
    std::string (*prepare)(const Board&);
    Fatal fatal;
  } cases[] = {
      {"CONFIG.RA missing",
       [](const Board& b) {
         std::filesystem::remove(b.dir / "RA/CONFIG.RA");
         return (b.dir / "RA") + "\\CONFIG.RA - no such file...";
       },
       Fatal::kConfigUnreadable},
      {"the text folder missing",
       [](const Board& b) {
         b.dir.write("RA/CONFIG.RA", radata::encode_config(b.dir / "NOPE"));
         return (b.dir / "NOPE") + "\\NETADDR1.ANS - folder " +
                (b.dir / "NOPE") + " does not exist...";
       },
       Fatal::kScreenUnwritable},
      {"a folder where the screen belongs",
       [](const Board& b) {
         b.dir.make_directory("TXT/NETADDR1.ANS");
         return (b.dir / "TXT") + "\\NETADDR1.ANS - a folder, not a file...";
       },
       Fatal::kScreenUnwritable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    const std::string status = c.prepare(board);
    const RunResult r = board.run({"1", "@abc.de"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(
        r.err.find(status_line(" " + status) + fatal_line(c.fatal) + kContact),
        std::string::npos)
        << r.err;
  }
}

// Opens `path` as a board showing it might: no one else may open it.
HANDLE hold_open(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Windows, AScreenHeldOpenIsWaitedForAWhile) {
  const Board board;
  const std::string screen = board.dir / "TXT/NETADDR1.ANS";
  board.dir.write("TXT/NETADDR1.ANS", "earlier screen");

  // Let go of soon: the screen is replaced once it is free.
  HANDLE held = hold_open(screen);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread let_go([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(held);
  });
  RunResult r = board.run({"1", "@abc.de"});
  let_go.join();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_file(screen).size(), 1512u);

  // Held for good: message 3 after its reason, the earlier screen kept
  // (it cannot be removed either, and the run says so) and no temporary
  // file left.
  board.dir.write("TXT/NETADDR1.ANS", "earlier screen");
  held = hold_open(screen);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  r = board.run({"1", "@abc.de"});
  CloseHandle(held);
  EXPECT_EQ(r.exit_status, 1);
  const std::string in_use =
      (board.dir / "TXT") + "\\NETADDR1.ANS - in use by another program...";
  EXPECT_NE(
      r.err.find(status_line(" " + in_use) +
                 status_line(" Unable to remove earlier screen - " + in_use) +
                 fatal_line(Fatal::kScreenUnwritable)),
      std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(screen), "earlier screen");
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR1.ANS"});
}

// ReplaceFile hands the earlier screen's attributes to the new one.
TEST(Windows, AReplacedScreenKeepsItsAttributes) {
  const Board board;
  const std::string screen = board.dir / "TXT/NETADDR1.ANS";
  board.dir.write("TXT/NETADDR1.ANS", "earlier screen");
  ASSERT_TRUE(SetFileAttributesA(screen.c_str(), FILE_ATTRIBUTE_HIDDEN));
  const RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_file(screen).size(), 1512u);
  EXPECT_NE(GetFileAttributesA(screen.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// A screen's work file is named for it: one left by a run that ended (a
// kill, a crash) is taken over, and leaves nothing behind; one that a live
// run holds open is waited for, and never renamed into place by another.
TEST(Windows, AScreensWorkFileIsTakenOverOrWaitedFor) {
  const Board board;
  const std::string work = board.dir / "TXT/.NETADDR1.ANS.new";
  board.dir.write("TXT/.NETADDR1.ANS.new", "a killed run's half screen");
  ASSERT_TRUE(SetFileAttributesA(work.c_str(), FILE_ATTRIBUTE_HIDDEN));
  RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR1.ANS"});

  // Another run's, as that run holds it.
  board.dir.write("TXT/.NETADDR1.ANS.new", "another run's half screen");
  HANDLE held =
      CreateFileA(work.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread let_go([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(held);
  });
  const auto started = std::chrono::steady_clock::now();
  r = board.run({"1", "@abc.de"});
  let_go.join();
  EXPECT_GE(std::chrono::steady_clock::now() - started,
            std::chrono::milliseconds(300));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR1.ANS"});
}

}  // namespace
}  // namespace vemo::testing
