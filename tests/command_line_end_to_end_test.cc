// The command line as a batch file gives it: help, node numbers, the host
// argument and the options, run through the real binary.
#include <gtest/gtest.h>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/linux_only.h"

namespace vemo::testing {
namespace {

using driver::Fatal;

constexpr std::string_view kLineBreak = "\r\r\n";

TEST(Help, EveryHelpFormShowsUsageAndContactAndEndsWell) {
  const std::vector<std::string> forms[] = {
      {},
      {"5"},
      {"/help"},
      {"?"},
      {"?x", "@h"},
      {"/?", "@h"},
      {"-?", "@h", "/NOHANDLES"},
      {"-?yes"},
  };
  for (const auto& args : forms) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    // No RA at all: the help reads nothing.
    const RunResult r = run_vemo({args, {}, {}, {}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, kLineBreak);
    EXPECT_TRUE(r.err.starts_with(" \xE2\x96\xA0 VEMO - Skellond v1.00\r\n"));
    EXPECT_NE(r.err.find(" Usage - VEMO nodenumber hostname options"),
              std::string::npos);
    EXPECT_NE(r.err.find("(NB:  Options ARE case sensitive)\n\n\r \xE2\x96\xA0"
                         " Contacting Quillmere Software..."),
              std::string::npos);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "escape in a log";
  }
}

// As a Linux user asks, alone on the line: plain text on standard
// output, for a pager; nothing on the console. With more arguments they
// are no help forms, and the first is a bad node number.
TEST(Help, GnuFormsGoToStandardOutput) {
  for (const char* form : {"--help", "-h"}) {
    SCOPED_TRACE(form);
    const RunResult r = run_vemo({{form}, {}, {}, {}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(" \xE2\x96\xA0 VEMO - Skellond v1.00\n"))
        << r.out;
    EXPECT_NE(r.out.find(" Usage - VEMO nodenumber hostname options\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("/ASC"), std::string::npos);
    EXPECT_TRUE(r.out.ends_with("\n"));
    EXPECT_EQ(r.out.find_first_of("\r\x1b"), std::string::npos) << r.out;
  }
  RunResult r = run_vemo({{"--version"}, {}, {}, {}});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "vemo " PROJECT_VERSION_TEXT "\n");
  EXPECT_EQ(r.err, "");
  r = run_vemo({{"--help", "@h"}, {}, {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(fatal_line(Fatal::kBadNodeNumber)), std::string::npos);
}

TEST(Help, AStandardOutputThatCannotBeWrittenIsNoSuccess) {
  VEMO_LINUX_ONLY("needs /dev/full");
  testing::Run run{{}, {}, {}, {}};
  run.standard_output = "/dev/full";
  const RunResult r = run_vemo(run);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(r.err.ends_with(
      status_line(" Unable to write to standard output...") + "\n"))
      << r.err;
}

TEST(NodeNumber, BadNumbersFailBeforeAnythingIsRead) {
  const char* bad[] = {"10", "0", "-3", "word", "/help", "- 3", "/NOHANDLES"};
  for (const char* node : bad) {
    SCOPED_TRACE(node);
    // RA is unset, so reading anything would give message 0 instead.
    const RunResult r = run_vemo({{node, "@example.org"}, {}, {}, {}});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    // What was given and what to give, then the fixed message.
    EXPECT_NE(r.err.find(status_line(" node " + std::string(node) +
                                     " - a node is 1 to 9, the digit in "
                                     "NETADDR<node>.ANS...") +
                         fatal_line(Fatal::kBadNodeNumber) +
                         "\n\n\r \xE2\x96\xA0 Contacting"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("USERSON"), std::string::npos);
  }
}

TEST(NodeNumber, LenientFormsAreAccepted) {
  const Board board;
  const char* good[] = {"3x", " 3", "+3", "65537", "4294967297", "9"};
  for (const char* node : good) {
    SCOPED_TRACE(node);
    const RunResult r = board.run({node, "@example.org"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, kLineBreak);
  }
}

TEST(HostArgument, CheckedOnlyAfterTheBoardFilesAreRead) {
  // Without RA the board files fail first.
  RunResult r = run_vemo({{"1", "example.org"}, {}, {}, {}});
  EXPECT_NE(r.err.find(fatal_line(Fatal::kRaNotSet)), std::string::npos);

  const Board board;
  const struct {
    const char* host;
    const char* shown;
  } hosts[] = {{"example.org", "example.org"},
               {"", "\"\""},
               {" @x", " @x"},
               {"/NOHANDLES", "/NOHANDLES"}};
  for (const auto& [host, shown] : hosts) {
    SCOPED_TRACE(host);
    r = board.run({"1", host});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(status_line(" " + std::string(shown) +
                                     " - the host name begins with @, as in "
                                     "@bbs.example.org...") +
                         fatal_line(Fatal::kBadHostname)),
              std::string::npos)
        << r.err;
  }
  r = board.run({"1", "@"});
  EXPECT_EQ(r.exit_status, 0);

  // The board's files were read, so the previous caller's screen goes: the
  // board would show it to the next caller. Other nodes' screens stay.
  board.dir.write("TXT/NETADDR2.ANS", "node 2's screen");
  r = board.run({"1", "bbs.example.org"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(
      r.err.find(status_line(" Earlier screen removed - " +
                             in_folder(board.dir / "TXT", "NETADDR1.ANS...")) +
                 fatal_line(Fatal::kBadHostname)),
      std::string::npos)
      << r.err;
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR2.ANS"});
  // With no screen there, nothing is said of one.
  r = board.run({"1", "bbs.example.org"});
  EXPECT_EQ(r.err.find("Earlier screen"), std::string::npos) << r.err;
}

TEST(Options, UnknownAndLowerCaseOptionsAreIgnored) {
  const Board board;
  const RunResult r =
      board.run({"2", "@example.org", "/nohandles", "/x", "plain", "/C"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, kLineBreak);
}

// A sysop's slips are named, and the run goes on as it would have: the
// same screen, the same exit status.
TEST(Options, SlipsAreSaidAndChangeNothing) {
  const std::string not_an_option =
      " is not an option and is ignored - options are case-sensitive: "
      "/C<filespec>, /NOHANDLES and /ASC...";
  const struct {
    std::string what;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    std::string address;  // as the screen shows it
  } cases[] = {
      {"options in small letters or cut short",
       {"1", "@abc.de", "/c/srv/VEMO.COL", "/nohandles", "/NOHANDLE"},
       {"/c/srv/VEMO.COL" + not_an_option, "/nohandles" + not_an_option,
        "/NOHANDLE" + not_an_option},
       "john.smith@abc.de"},
      {"a host with a CR from DOS line ends",
       {"1", "@abc.de\r"},
       {"The host name \"@abc.de^M\" holds a control byte - the screen "
        "shows \"@abc.de?\"..."},
       "john.smith@abc.de?"},
      {"no host name after the @",
       {"1", "@"},
       {"The host name after \"@\" is empty - the addresses end in "
        "\"@\"..."},
       "john.smith@ "},
      {"an option without its blank",
       {"1", "@abc.de/ASC"},
       {"The host name \"@abc.de/ASC\" holds a \"/\" - an option after "
        "it needs a blank before it..."},
       "john.smith@abc.de/ASC"},
      {"/C with its file after a blank, or with none",
       {"1", "@abc.de", "/C", "C:\\RA\\VEMO.COL", "/C C:\\RA\\VEMO.COL"},
       {"/C names no colour file - its name goes right after it, with no "
        "blank: /CC:\\RA\\VEMO.COL...",
        "C:\\RA\\VEMO.COL" + not_an_option,
        "/C names no colour file - its name goes right after it, with no "
        "blank: /CC:\\RA\\VEMO.COL..."},
       "john.smith@abc.de"},
      {"a quoting slip",
       {"1", "@abc.de /CC:\\RA\\VEMO.COL"},
       {"The host name \"@abc.de /CC:\\RA\\VEMO.COL\" holds a blank - the "
        "screen shows \"@abc.de /CC:\\RA\\VEMO.COL\"..."},
       "john.smith@abc.de /CC:\\RA\\VEMO.COL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    const RunResult r = board.run(c.args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, kLineBreak);
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      at = r.err.find(status_line(" " + line), at);
      EXPECT_NE(at, std::string::npos) << line << "\n" << r.err;
    }
    // Before the colour file's line: said as the command line is taken.
    EXPECT_LT(at, r.err.find("colour configuration file"));
    EXPECT_NE(read_file(board.dir / "TXT/NETADDR1.ANS").find(c.address),
              std::string::npos);
  }
  // Nothing to say about a command line without slips.
  const Board board;
  const RunResult r = board.run({"1", "@abc.de", "/NOHANDLESX"});
  EXPECT_EQ(r.err.find("is not an option"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("The host name"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("/C names"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vemo::testing
