// NETADDR<node>.ASC, the plain text beside the screen that "/ASC" asks for:
// its bytes, the rules every one of them keeps, and what happens to it
// when a run fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(VEMO_SOURCE_DIR) + "/tests/golden/";

// What a caller without ANSI may be sent: CR LF line ends, no control byte
// but those, lines of at most 79 characters, and a frame of ASCII alone
// (only an address row holds a byte past ASCII, a letter of a name).
void expect_plain_text(const std::string& file) {
  ASSERT_TRUE(file.ends_with("\r\n"));
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF at " << at;
    const std::string line = file.substr(at, end - at);
    EXPECT_LE(line.size(), 79u) << line;
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int{byte};
      if (byte >= 0x80) {
        EXPECT_NE(line.find('@'), std::string::npos) << line;
      }
    }
    at = end + 2;
  }
}

TEST(PlainScreen, MatchesTheGoldenFilesAndKeepsTheRules) {
  const struct {
    std::string what;
    std::vector<radata::NodeUser> callers;
    std::vector<std::string> args;
    std::string golden;
  } cases[] = {
      {"a caller",
       {{"John Smith", "Jaws"}},
       {"1", "@abc.de", "/ASC"},
       "default.ASC"},
      {"/NOHANDLES",
       {{"John Smith", "Jaws"}},
       {"1", "@abc.de", "/NOHANDLES", "/ASC"},
       "nohandles.ASC"},
      {"no caller on the node",
       {{"John Smith", "Jaws"}},
       {"2", "@abc.de", "/ASC"},
       "nocaller.ASC"},
      // "Jörg Müller" and "Zoë" in code page 437, as USERON.BBS holds them.
      {"letters of code page 437",
       {{"J\x94rg M\x81ller", "Zo\x89"}},
       {"1", "@abc.de", "/ASCII"},
       "cp437.ASC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board(c.callers);
    const RunResult r = board.run(c.args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string node = c.args[0];
    const std::string plain =
        read_file(board.dir / ("TXT/NETADDR" + node + ".ASC"));
    EXPECT_EQ(plain, read_file(kGolden + c.golden));
    expect_plain_text(plain);
    // The screen is the one a run without "/ASC" writes.
    EXPECT_EQ(read_file(board.dir / ("TXT/NETADDR" + node + ".ANS")).size(),
              c.args.size() > 3 ? 1374u : 1512u);
  }
}

// Without "/ASC" a hand-made NETADDR<node>.ASC is the sysop's: no run, nor
// a failed one, touches it.
TEST(PlainScreen, AHandMadeOneIsLeftAloneWithoutTheOption) {
  const Board board;
  board.dir.write("TXT/NETADDR1.ASC", "the sysop's own");
  RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  r = board.run({"1", "abc.de"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ASC"), "the sysop's own");
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR1.ASC"});
}

// Dropping "/ASC" leaves no previous caller on the plain text: the next
// run removes the one vemo wrote (known by its frame and heading), as a
// failed run does, but never one made by hand.
TEST(PlainScreen, ARunWithoutTheOptionRemovesTheOneVemoWrote) {
  const struct {
    std::string what;
    std::vector<std::string> args;
    int exit_status;
  } runs[] = {{"a run", {"1", "@abc.de"}, 0},
              {"a failed run", {"1", "abc.de"}, 1}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    const Board board;
    ASSERT_EQ(board.run({"1", "@abc.de", "/ASC"}).exit_status, 0);
    // Node 2's was vemo's too, but it is not this node's.
    ASSERT_EQ(board.run({"2", "@abc.de", "/ASC"}).exit_status, 0);
    const RunResult r = board.run(run.args);
    EXPECT_EQ(r.exit_status, run.exit_status) << r.err;
    EXPECT_NE(r.err.find(
                  status_line(" Earlier screen removed - " +
                              in_folder(board.dir / "TXT", "NETADDR1.ASC..."))),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(board.dir / "TXT/NETADDR1.ASC"));
    EXPECT_TRUE(fs::exists(board.dir / "TXT/NETADDR2.ASC"));
    // Once gone, nothing more is said of it.
    EXPECT_EQ(board.run({"1", "@abc.de"}).err.find("NETADDR1.ASC"),
              std::string::npos);
  }
}

TEST(PlainScreen, AFailedRunRemovesBothEarlierFiles) {
  const Board board;
  board.dir.write("TXT/NETADDR1.ANS", "earlier screen");
  board.dir.write("TXT/NETADDR1.ASC", "earlier text");
  const RunResult r = board.run({"1", "abc.de", "/ASC"});
  EXPECT_EQ(r.exit_status, 1);
  const std::string folder = in_folder(board.dir / "TXT", "");
  EXPECT_NE(r.err.find(status_line(" Earlier screen removed - " + folder +
                                   "NETADDR1.ANS...") +
                       status_line(" Earlier screen removed - " + folder +
                                   "NETADDR1.ASC...") +
                       fatal_line(driver::Fatal::kBadHostname)),
            std::string::npos)
      << r.err;
  EXPECT_EQ(entries(board.dir / "TXT"), std::vector<std::string>{});
}

// The screen is put in place first, then its plain text: where only the
// plain text fails, the new screen stays, and the run still says it
// failed.
TEST(PlainScreen, AFailureAfterTheScreenKeepsTheNewScreen) {
  const Board board;
  board.dir.write("TXT/NETADDR1.ANS", "earlier screen");
  board.dir.make_directory("TXT/NETADDR1.ASC");
  const RunResult r = board.run({"1", "@abc.de", "/ASC"});
  EXPECT_EQ(r.exit_status, 1);
  // The plain text's where and why (its host path is shown beside it on
  // a host whose paths are not DOS's), that the new screen is in place,
  // and then the fixed message.
  const std::size_t why = r.err.find("NETADDR1.ASC");
  ASSERT_NE(why, std::string::npos) << r.err;
  EXPECT_NE(
      r.err.find(" - a folder, not a file..." +
                     status_line(" New screen in place - " +
                                 in_folder(board.dir / "TXT", "NETADDR1.ANS") +
                                 "; only its plain text could not be "
                                 "written...") +
                     fatal_line(driver::Fatal::kScreenUnwritable),
                 why),
      std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Earlier screen"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
  EXPECT_EQ(entries(board.dir / "TXT"),
            (std::vector<std::string>{"NETADDR1.ANS", "NETADDR1.ASC"}));
}

}  // namespace
}  // namespace vemo::testing
