// Finding the board: the RA variable, CONFIG.RA and USERON.BBS, DOS paths
// and letter case, through the real binary.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/fatal.h"
#include "radata/board_path.h"
#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/linux_only.h"

namespace vemo::testing {
namespace {

using driver::Fatal;

// Runs node 1 with `environment` and expects message `index` to end it.
void expect_fatal(const std::map<std::string, std::string>& environment,
                  Fatal index) {
  const RunResult r = run_vemo({{"1", "@example.org"}, environment, {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(fatal_line(index)), std::string::npos) << r.err;
}

TEST(RaVariable, UnsetOrEmptyIsMessageZero) {
  expect_fatal({}, Fatal::kRaNotSet);
  expect_fatal({{"RA", ""}}, Fatal::kRaNotSet);
  // What to set comes before the fixed message.
  const RunResult r = run_vemo({{"1", "@example.org"}, {}, {}, {}});
  EXPECT_NE(r.err.find(status_line(" " + std::string(radata::kRaNotSetSlip)) +
                       fatal_line(Fatal::kRaNotSet)),
            std::string::npos)
      << r.err;
}

TEST(BoardFiles, MissingFilesGiveTheirMessages) {
  const struct {
    std::string_view what;
    void (*spoil)(const Board&);
    Fatal index;
  } cases[] = {
      {"no RA directory",
       [](const Board& b) { std::filesystem::remove_all(b.dir / "RA"); },
       Fatal::kConfigUnreadable},
      {"CONFIG.RA missing",
       [](const Board& b) { std::filesystem::remove(b.dir / "RA/CONFIG.RA"); },
       Fatal::kConfigUnreadable},
      {"USERON.BBS missing",
       [](const Board& b) { std::filesystem::remove(b.dir / "RA/USERON.BBS"); },
       Fatal::kUseronUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what));
    const Board board;
    c.spoil(board);
    expect_fatal(board.environment(), c.index);
  }
}

TEST(BoardFiles, ShortAndEmptyFilesReadAsZeros) {
  const Board board;
  board.dir.write("RA/CONFIG.RA", "");
  board.dir.write("RA/USERON.BBS", std::string(1, '\x05'));
  // A host argument without "@" stops the run right after the reading, so
  // the empty output directory (the root) is never written to.
  const RunResult r = board.run({"3", "abc.de"});
  EXPECT_NE(r.err.find(fatal_line(Fatal::kBadHostname)), std::string::npos)
      << r.err;
}

TEST(RaVariable, TrailingBackslashAndLongValuesWork) {
  const Board board;
  const RunResult with_backslash =
      run_vemo({{"1", "@example.org"}, {{"RA", board.dir / "RA\\"}}, {}, {}});
  EXPECT_EQ(with_backslash.exit_status, 0) << with_backslash.err;

  // Far past DOS's 38 characters.
  const std::string deep = "RA/" + std::string(60, 'd');
  board.dir.write(deep + "/CONFIG.RA",
                  radata::encode_config(board.dir / "TXT"));
  board.dir.write(deep + "/USERON.BBS", radata::encode_useron({}));
  const RunResult long_value =
      run_vemo({{"1", "@example.org"}, {{"RA", board.dir / deep}}, {}, {}});
  EXPECT_EQ(long_value.exit_status, 0) << long_value.err;
}

// Drive Q: is the board's alone, on Linux and on Windows alike.
TEST(RaVariable, DosPathsThroughTheDriveMapping) {
  const Board board;
  const std::string drive = board.dir.path().string();
  RunResult r = run_vemo({{"1", "@example.org"},
                          {{"RA", "Q:\\RA"}, {"VEMO_DRIVE_Q", drive}},
                          {},
                          {}});
  EXPECT_EQ(r.exit_status, 0) << r.err;

  // A lower-case drive letter and names in another letter case.
  std::filesystem::rename(board.dir / "RA/CONFIG.RA",
                          board.dir / "RA/config.ra");
  std::filesystem::rename(board.dir / "RA/USERON.BBS",
                          board.dir / "RA/Useron.Bbs");
  std::filesystem::rename(board.dir / "RA", board.dir / "ra");
  r = run_vemo({{"1", "@example.org"},
                {{"RA", "q:\\RA"}, {"VEMO_DRIVE_Q", drive}},
                {},
                {}});
  EXPECT_EQ(r.exit_status, 0) << r.err;

  // Without the mapping the sysop is told which variable to set (on
  // Windows the drive is the host's own).
  VEMO_LINUX_ONLY("a Linux host has no drive Q: of its own");
  r = run_vemo({{"1", "@example.org"}, {{"RA", "Q:\\RA"}}, {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(status_line(" RA names drive Q: (Q:\\RA), which is not "
                                   "mapped - set "
                                   "VEMO_DRIVE_Q to its directory on this "
                                   "machine...") +
                       fatal_line(Fatal::kConfigUnreadable)),
            std::string::npos)
      << r.err;
}

// A node without a caller still gets its screen, so that the previous
// caller's addresses never stay up, and the sysop hears of it.
TEST(BoardFiles, ANodeWithoutACallerIsSaidOutLoud) {
  const struct {
    std::string what;
    std::string useron;
    std::string node;
  } cases[] = {
      {"a free node", radata::encode_useron({{"Ann Lee", ""}, {"", ""}}), "2"},
      {"a node past the end", radata::encode_useron({{"Ann Lee", "x"}}), "3"},
      {"an empty USERON.BBS", "", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    board.dir.write("RA/USERON.BBS", c.useron);
    board.dir.write("TXT/NETADDR" + c.node + ".ANS", "previous caller");
    const RunResult r = board.run({c.node, "@abc.de"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find(status_line(" Node " + c.node +
                                     " has no caller in USERON.BBS...")),
              std::string::npos)
        << r.err;
    const std::string screen =
        read_file(board.dir / ("TXT/NETADDR" + c.node + ".ANS"));
    EXPECT_EQ(screen.size(), 1512u);
    EXPECT_NE(screen.find("  @abc.de  "), std::string::npos);
  }
  // A caller with only a handle is a caller.
  const Board board(std::vector<radata::NodeUser>{{"", "Spark"}});
  EXPECT_EQ(board.run({"1", "@abc.de"}).err.find("has no caller"),
            std::string::npos);
}

// DOSBox shows a host folder of a long name under a short one of its own
// (TextFiles as TEXTFI~1), which the board's configuration program then
// writes into CONFIG.RA: the long name behind it is found and said. Where
// two long names could stand behind it, DOSBox's choice depends on the
// order the host lists the folder, so neither is taken.
TEST(BoardFiles, ATextFolderByDosboxsShortNameIsFoundUnderItsLongName) {
  VEMO_LINUX_ONLY("Windows has short names of its own, which it finds itself");
  const Board board;
  board.dir.make_directory("TextFiles");
  board.dir.write("RA/CONFIG.RA",
                  radata::encode_config(board.dir / "TEXTFI~1"));
  const RunResult found = board.run({"1", "@abc.de"});
  EXPECT_EQ(found.exit_status, 0) << found.err;
  EXPECT_EQ(read_file(board.dir / "TextFiles/NETADDR1.ANS").size(), 1512u);
  EXPECT_NE(found.err.find(status_line(" " + (board.dir / "TEXTFI~1") +
                                       " is taken for TextFiles, which DOSBox "
                                       "shows under that short name...")),
            std::string::npos)
      << found.err;

  board.dir.make_directory("Text Files");
  const RunResult ambiguous = board.run({"1", "@abc.de"});
  EXPECT_EQ(ambiguous.exit_status, 1);
  for (const char* said :
       {"is DOSBox's short name for one of ", "TextFiles", "Text Files",
        "write the long name into the board's configuration"}) {
    EXPECT_NE(ambiguous.err.find(said), std::string::npos) << ambiguous.err;
  }
  // The screen that stood under the short name's first long name is the
  // previous caller's: the failed run cannot say which folder is the
  // board's, so it stays where it is.
  EXPECT_TRUE(std::filesystem::exists(board.dir / "TextFiles/NETADDR1.ANS"));
}

// A USERON.BBS that ends inside a record (the board writing it this
// moment, or a copy cut short) gives that node's caller from what is
// there, and says so for that node alone.
TEST(BoardFiles, AUseronEndingInsideARecordIsSaid) {
  const Board board;
  std::string useron =
      radata::encode_useron({{"John Smith", "Jaws"}, {"Ann Lee", "Spark"}});
  useron.resize(radata::kUseronRecordSize + 100);
  board.dir.write("RA/USERON.BBS", useron);
  const std::string said = status_line(
      " " + in_folder(board.dir / "RA", "USERON.BBS") +
      " has 314 bytes, and the record of node 2 needs 428 - its caller "
      "is read from what is there...");
  const RunResult cut = board.run({"2", "@abc.de"});
  EXPECT_EQ(cut.exit_status, 0) << cut.err;
  EXPECT_NE(cut.err.find(said), std::string::npos) << cut.err;
  EXPECT_NE(read_file(board.dir / "TXT/NETADDR2.ANS").find("ann.lee@abc.de"),
            std::string::npos);
  const RunResult whole = board.run({"1", "@abc.de"});
  EXPECT_EQ(whole.err.find("bytes, and the record"), std::string::npos)
      << whole.err;
}

// A CONFIG.RA that ends inside its text folder's name names another
// folder; the sysop is told before the screen fails to go there.
TEST(BoardFiles, ATextFolderCutShortBySmallConfigIsSaid) {
  const Board board;
  const std::string folder = board.dir / "TXT";
  std::string config = radata::encode_config(folder);
  config.resize(radata::kOutputDirectoryOffset + 1 + folder.size() - 2);
  board.dir.write("RA/CONFIG.RA", config);
  const RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(
      r.err.find(status_line(" " + in_folder(board.dir / "RA", "CONFIG.RA") +
                             " has only " + std::to_string(config.size()) +
                             " bytes, which cut its text folder short "
                             "to " +
                             folder.substr(0, folder.size() - 2) + "...")),
      std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(fatal_line(Fatal::kScreenUnwritable)),
            std::string::npos);
}

// CONFIG.RA that names no text folder: on DOS the screen went to the root
// of the current drive, the drive RA is on. A board given by host paths
// has no such drive, and the host's own root is no place for a screen.
TEST(BoardFiles, NoTextFolderMeansTheRootOfTheBoardsDrive) {
  const struct {
    std::string what;
    std::string config;
    std::string status;
  } cases[] = {
      {"a short CONFIG.RA", std::string(500, '\0'),
       " C:\\RA\\CONFIG.RA has only 500 bytes, too few to name a text "
       "folder - the screen goes to the root of drive C:..."},
      {"an empty text folder", radata::encode_config(""),
       " C:\\RA\\CONFIG.RA names no text folder - the screen goes to the "
       "root of drive C:..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    board.dir.write("RA/CONFIG.RA", c.config);
    const RunResult r = run_vemo(
        {{"1", "@abc.de"},
         {{"RA", "C:\\RA"}, {"VEMO_DRIVE_C", board.dir.path().string()}},
         {},
         {}});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find(status_line(c.status)), std::string::npos) << r.err;
    EXPECT_EQ(read_file(board.dir / "NETADDR1.ANS").size(), 1512u);
  }

  VEMO_LINUX_ONLY("on Windows a host path names a drive of its own");
  if (std::filesystem::exists("/NETADDR1.ANS")) {
    GTEST_SKIP() << "/NETADDR1.ANS exists already";
  }
  const Board board;
  board.dir.write("RA/CONFIG.RA", radata::encode_config(""));
  const RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(
      r.err.find(status_line(" " + in_folder(board.dir / "RA", "CONFIG.RA") +
                             " names no text folder, and "
                             "RA names no drive whose root could take "
                             "the screen...") +
                 fatal_line(Fatal::kScreenUnwritable)),
      std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists("/NETADDR1.ANS"));
}

}  // namespace
}  // namespace vemo::testing
