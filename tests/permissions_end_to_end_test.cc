// A replaced screen keeps the POSIX permissions, owner and group of the
// one it replaces, so the board can still read it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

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

// Run by root on a board of root's, a replaced screen keeps its group and
// mode: a board that reads its screens through their group still can.
TEST(Screen, ReplacedAsRootKeepsGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can hand a file to a group";
  const Board board;
  const std::string screen = board.dir / "TXT/NETADDR1.ANS";
  board.dir.write("TXT/NETADDR1.ANS", "old screen");
  ASSERT_EQ(chown(screen.c_str(), 0, 23456), 0);
  ASSERT_EQ(chmod(screen.c_str(), 0640), 0);
  const RunResult r = board.run({"1", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  struct stat info {};
  ASSERT_EQ(stat(screen.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_gid, 23456u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(screen).size(), 1512u);
}

}  // namespace
}  // namespace vemo::testing
