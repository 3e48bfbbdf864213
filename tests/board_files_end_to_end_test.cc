// Finding the board: the RA variable, CONFIG.RA and USERON.BBS, DOS paths
// and letter case, through the real binary.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/fatal.h"
#include "tests/board.h"

namespace vemo::testing {
namespace {

using driver::Fatal;
using driver::FatalMessages;

std::string message(Fatal index) {
  return std::string(FatalMessages[static_cast<std::size_t>(index)]);
}

// Runs node 1 with `environment` and expects message `index` to end it.
void expect_fatal(const std::map<std::string, std::string>& environment,
                  Fatal index) {
  const RunResult r = run_vemo({{"1", "@example.org"}, environment, {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(fatal_line(message(index))), std::string::npos) << r.err;
}

TEST(RaVariable, UnsetOrEmptyIsMessageZero) {
  expect_fatal({}, Fatal::kRaNotSet);
  expect_fatal({{"RA", ""}}, Fatal::kRaNotSet);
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
  EXPECT_NE(r.err.find(fatal_line(message(Fatal::kBadHostname))),
            std::string::npos)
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

TEST(RaVariable, DosPathsThroughTheDriveMapping) {
  const Board board;
  const std::string drive = board.dir.path().string();
  RunResult r = run_vemo({{"1", "@example.org"},
                          {{"RA", "C:\\RA"}, {"VEMO_DRIVE_C", drive}},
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
                {{"RA", "c:\\RA"}, {"VEMO_DRIVE_C", drive}},
                {},
                {}});
  EXPECT_EQ(r.exit_status, 0) << r.err;

  // Without the mapping the sysop is told which variable to set.
  r = run_vemo({{"1", "@example.org"}, {{"RA", "C:\\RA"}}, {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(status_line(" Drive C: is not mapped - set "
                                   "VEMO_DRIVE_C to its directory on this "
                                   "machine...") +
                       fatal_line(message(Fatal::kConfigUnreadable))),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace vemo::testing
