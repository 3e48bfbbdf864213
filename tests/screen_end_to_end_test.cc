// The screen file as the board will show it: its bytes, where it goes, and
// what happens to an earlier one when writing fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(VEMO_SOURCE_DIR) + "/tests/golden/";
const std::string kNoColourFile = status_line(
    " Unable to open VEMO colour configuration file - using defaults...");

TEST(Screen, MatchesTheGoldenFiles) {
  const struct {
    std::vector<std::string> options;
    std::string golden;
  } cases[] = {
      {{}, "default.ANS"},
      {{"/NOHANDLES"}, "nohandles.ANS"},
      {{"/C" + kGolden + "all-roles.col"}, "all-roles.ANS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const Board board;
    std::vector<std::string> args = {"1", "@abc.de"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = board.run(args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "\r\r\n");
    EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS"),
              read_file(kGolden + c.golden));
  }
}

TEST(Screen, StatusLinesInTheirOrder) {
  const Board board;
  RunResult r = board.run({"1", "@abc.de", "/NOHANDLES"});
  EXPECT_TRUE(r.err.ends_with(kNoColourFile +
                              status_line(" /NOHANDLES options selected...")))
      << r.err;

  const std::string colours = board.dir / "vemo.col";
  board.dir.write("vemo.col", ";\nBOX  too short\nBANNER\n");
  r = board.run({"1", "@abc.de", "/C" + colours});
  EXPECT_TRUE(r.err.ends_with(
      status_line(" Using colour configuration file - " + colours) +
      status_line(" Colour configuration line 2 not valid - ignored...") +
      status_line(" Colour configuration line 3 not valid - ignored...")))
      << r.err;

  const std::string host = "@" + std::string(70, 'h');
  r = board.run({"1", host});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.err.find(status_line(" Name address too long for the screen - "
                                   "cut to 70 characters...")),
            std::string::npos);
  const std::string screen = read_file(board.dir / "TXT/NETADDR1.ANS");
  EXPECT_NE(screen.find("\x1b[1;31;40m" + ("john.smith" + host).substr(0, 70) +
                        "\x1b[1;37;42m"),
            std::string::npos);
}

TEST(Screen, WrittenWhereConfigSaysThroughTheDriveMapping) {
  Board board;
  board.dir.make_directory("Board/out");
  board.dir.write("RA/CONFIG.RA", radata::encode_config("C:\\BOARD\\OUT"));
  auto environment = board.environment();
  environment["VEMO_DRIVE_C"] = board.dir.path().string();
  // Node 7 lies beyond the two records: its addresses are the host alone.
  const RunResult r = run_vemo({{"7", "@abc.de"}, environment, {}, {}});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(entries(board.dir / "Board/out"),
            std::vector<std::string>{"NETADDR7.ANS"});
  const std::string screen = read_file(board.dir / "Board/out/NETADDR7.ANS");
  EXPECT_NE(screen.find("\x1b[1;31;40m" + std::string(32, ' ') + "@abc.de" +
                        std::string(31, ' ')),
            std::string::npos);
}

TEST(Screen, ReplacesAnEarlierFileKeepingItsPermissions) {
  const Board board;
  const fs::path screen = board.dir / "TXT/NETADDR2.ANS";
  board.dir.write("TXT/NETADDR2.ANS", "old screen");
  fs::permissions(screen, fs::perms::owner_read | fs::perms::owner_write |
                              fs::perms::group_read);
  const RunResult r = board.run({"2", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_file(screen).size(), 1512u);
  EXPECT_NE(read_file(screen).find("ann.lee@abc.de"), std::string::npos);
  EXPECT_EQ(
      fs::status(screen).permissions() & fs::perms::all,
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR2.ANS"});
}

// Run by root (as a sysop may, once), the board user's screen stays the
// board user's: the board may read only what it owns or its group may.
TEST(Screen, ReplacedAsRootKeepsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another";
  const Board board;
  const std::string screen = board.dir / "TXT/NETADDR1.ANS";
  board.dir.write("TXT/NETADDR1.ANS", "old screen");
  ASSERT_EQ(chown(screen.c_str(), 12345, 23456), 0);
  ASSERT_EQ(chmod(screen.c_str(), 0640), 0);
  const RunResult r = board.run({"1", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  struct stat info {};
  ASSERT_EQ(stat(screen.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 12345u);
  EXPECT_EQ(info.st_gid, 23456u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(screen).size(), 1512u);
}

}  // namespace
}  // namespace vemo::testing
