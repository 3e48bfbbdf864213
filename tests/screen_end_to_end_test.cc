// The screen file as the board will show it: its bytes, where it goes, and
// what happens to an earlier one when writing fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(VEMO_SOURCE_DIR) + "/tests/golden/";
const std::string kNoColourFile = status_line(
    " Unable to open VEMO colour configuration file - using defaults...");

// Each case gets a fresh board, so a screen left by one set of options cannot pass for that of the
// next. The comparison is of whole files, byte for byte.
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
    // Standard output carries these three bytes and nothing else; the status lines are looked for
    // in standard error.
    EXPECT_EQ(r.out, "\r\r\n");
    EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS"),
              read_file(kGolden + c.golden));
  }
}

TEST(Screen, StatusLinesInTheirOrder) {
  const Board board;
  RunResult r = board.run({"1", "@abc.de", "/NOHANDLES"});
  // Not a terminal: the last line is ended.
  EXPECT_TRUE(r.err.ends_with(
      kNoColourFile + status_line(" /NOHANDLES options selected...") + "\n"))
      << r.err;

  const std::string colours = board.dir / "vemo.col";
  board.dir.write("vemo.col", ";\nBOX  too short\nBANNER\n");
  r = board.run({"1", "@abc.de", "/C" + colours});
  EXPECT_TRUE(r.err.ends_with(
      status_line(" Using colour configuration file - " + colours) +
      status_line(" Colour configuration line 2 not valid - it is 14 "
                  "characters long, too short for the attribute at column 37 - "
                  "ignored...") +
      status_line(" Colour configuration line 3 not valid - it is 6 "
                  "characters long, too short for the attribute at column 37 - "
                  "ignored...") +
      "\n"))
      << r.err;

  // With its @ the host has 71 characters, so it is too long for the 70 columns even before a name
  // is put in front. The run still succeeds.
  const std::string host = "@" + std::string(70, 'h');
  r = board.run({"1", host});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.err.find(status_line(" Name address too long for the screen - "
                                   "cut to 70 characters...")),
            std::string::npos);
  const std::string screen = read_file(board.dir / "TXT/NETADDR1.ANS");
  // The name takes 10 of the 70 characters, leaving the @ and 59 of the h's. The colour sequences
  // on both sides show that the field is neither longer nor shorter.
  EXPECT_NE(screen.find("\x1b[1;31;40m" + ("john.smith" + host).substr(0, 70) +
                        "\x1b[1;37;42m"),
            std::string::npos);
}

TEST(Screen, WrittenWhereConfigSaysThroughTheDriveMapping) {
  Board board;
  board.dir.make_directory("Board/out");
  // The configured path is in capitals while the folder is Board/out, so the program must find it
  // whatever the case of its letters.
  board.dir.write("RA/CONFIG.RA", radata::encode_config("Q:\\BOARD\\OUT"));
  auto environment = board.environment();
  // Drive Q stands for the board's own folder, so Q:\BOARD\OUT leads to the folder made above.
  environment["VEMO_DRIVE_Q"] = board.dir.path().string();
  // Node 7 lies beyond the two records: its addresses are the host alone.
  const RunResult r = run_vemo({{"7", "@abc.de"}, environment, {}, {}});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The exact list also shows that no temporary file stays beside the screen.
  EXPECT_EQ(entries(board.dir / "Board/out"),
            std::vector<std::string>{"NETADDR7.ANS"});
  const std::string screen = read_file(board.dir / "Board/out/NETADDR7.ANS");
  // The address is centred in 70 columns: its 7 characters leave 63 blanks, 32 before and 31
  // after, the odd one on the left.
  EXPECT_NE(screen.find("\x1b[1;31;40m" + std::string(32, ' ') + "@abc.de" +
                        std::string(31, ' ')),
            std::string::npos);
}

// A failure to write the screen is reported after the colour file's
// status line, since the colour file is read first.
TEST(Screen, AFailureToWriteFollowsTheColourStatus) {
  const Board board;
  // The test never makes the folder NOPE, so the screen has nowhere to go.
  board.dir.write("RA/CONFIG.RA", radata::encode_config(board.dir / "NOPE"));
  const RunResult r = board.run({"1", "@abc.de"});
  const std::size_t colour = r.err.find(" Unable to open VEMO colour");
  ASSERT_NE(colour, std::string::npos);
  EXPECT_LT(colour, r.err.find(fatal_line(driver::Fatal::kScreenUnwritable)));
}

}  // namespace
}  // namespace vemo::testing
