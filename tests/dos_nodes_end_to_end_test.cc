// VEMO.EXE on a board of several nodes, each node a DOSBox process of its
// own on one shared drive C:, as a sysop runs a multi-node board in
// DOSBox: every node's batch file runs VEMO.EXE for its own caller again
// and again, all at the same moment. Each screen a node gets must be the
// Linux build's for that node's caller. And VEMO.EXE on a host disk that
// is full, where DOSBox says every write went well and loses the data at
// the close: no empty screen may take the screen's name. And the README's
// batch lines for DOS, as they stand there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dosformats/cp437.h"
#include "driver/fatal.h"
#include "radata/ra_encode.h"
#include "tests/dosbox.h"
#include "tests/file_contents.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 4;
constexpr int kRunsPerNode = 60;

// Four callers with names and handles of their own, so that a screen
// shows whose it is.
std::string four_callers() {
  return radata::encode_useron({{"Ann Lee", "Annie"},
                                {"Bob Ray", "Bobcat"},
                                {"Cy Young", "Cyclone"},
                                {"Di Moor", "Dimmer"}});
}

// The board: C:\RA, its text folder C:\RA\TXT.
void make_board(const TemporaryDirectory& dir, const std::string& c) {
  dir.write(c + "/RA/CONFIG.RA", radata::encode_config("C:\\RA\\TXT"));
  dir.write(c + "/RA/USERON.BBS", four_callers());
  dir.write(c + "/RA/VEMO.COL",
            read_file(fs::path(VEMO_SOURCE_DIR) / "sample/c/RA/VEMO.COL"));
  dir.make_directory(c + "/RA/TXT");
}

// Even runs ask for the plain text too, odd ones do not.
constexpr bool with_plain_text(int run) { return run % 2 == 0; }

std::string node_batch(int node) {
  const std::string n = std::to_string(node);
  std::string batch = "@ECHO OFF\r\nSET RA=C:\\RA\r\n";
  for (int run = 0; run < kRunsPerNode; ++run) {
    const std::string r = std::to_string(run);
    batch += "C:\\RA\\VEMO.EXE " + n + " " + std::string(kHost) +
             " /CC:\\RA\\VEMO.COL" + (with_plain_text(run) ? " /ASC" : "") +
             " > NUL\r\n";
    batch += "IF ERRORLEVEL 1 ECHO " + r + ">> D:\\FAILED.TXT\r\n";
    batch +=
        "COPY C:\\RA\\TXT\\NETADDR" + n + ".ANS D:\\R" + r + ".ANS > NUL\r\n";
    if (with_plain_text(run)) {
      batch +=
          "COPY C:\\RA\\TXT\\NETADDR" + n + ".ASC D:\\R" + r + ".ASC > NUL\r\n";
    }
  }
  return batch;
}

struct NodesSession {
  TemporaryDirectory dir;
  std::string skipped;
};

std::unique_ptr<NodesSession> run_nodes_session() {
  auto session = std::make_unique<NodesSession>();
  session->skipped = why_no_dos();
  if (!session->skipped.empty()) return session;
  make_board(session->dir, "dos/c");
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "VEMO.EXE",
                session->dir.path() / "dos/c/RA/VEMO.EXE");
  // One DOSBox for each node, started together, each with a D: of its own.
  std::string all;
  for (int node = 1; node <= kNodes; ++node) {
    const fs::path own = session->dir.path() / ("node" + std::to_string(node));
    fs::create_directories(own / "d");
    std::ofstream(own / "d/RUN.BAT", std::ios::binary) << node_batch(node);
    all += "(" +
           dosbox_command(own, {session->dir.path() / "dos/c", own / "d"}) +
           ") & ";
  }
  all += "wait";
  if (std::system(all.c_str()) != 0) session->skipped = "dosbox failed";
  return session;
}

TEST(DosNodes, EachNodeGetsItsOwnCallersScreenWhateverTheOthersDo) {
  const auto session = run_nodes_session();
  VEMO_NEEDS_SESSION(*session);
  TemporaryDirectory linux_side;
  make_board(linux_side, "c");
  const fs::path dos_text = session->dir.path() / "dos/c/RA/TXT";
  std::vector<std::string> expected_names;
  for (int node = 1; node <= kNodes; ++node) {
    SCOPED_TRACE("node " + std::to_string(node));
    const std::string n = std::to_string(node);
    testing::Run linux_run_of_node;
    linux_run_of_node.args = {n, std::string(kHost), "/CC:\\RA\\VEMO.COL",
                              "/ASC"};
    linux_run_of_node.environment = {{"RA", "C:\\RA"},
                                     {"VEMO_DRIVE_C", linux_side / "c"}};
    const RunResult linux_run = run_vemo(linux_run_of_node);
    ASSERT_EQ(linux_run.exit_status, 0) << linux_run.err;
    const std::string screen =
        read_file(linux_side.path() / "c/RA/TXT" / ("NETADDR" + n + ".ANS"));
    const std::string plain =
        read_file(linux_side.path() / "c/RA/TXT" / ("NETADDR" + n + ".ASC"));
    const fs::path d = session->dir.path() / ("node" + n) / "d";
    // DOSBox makes the file even where no run failed.
    EXPECT_EQ(read_file(d / "FAILED.TXT"), "") << "runs that failed";
    int wrong = 0;
    for (int run = 0; run < kRunsPerNode; ++run) {
      const std::string r = "R" + std::to_string(run);
      if (read_file(d / (r + ".ANS")) != screen) ++wrong;
      if (with_plain_text(run) && read_file(d / (r + ".ASC")) != plain) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "screens not this node's caller's, of "
                        << kRunsPerNode * 3 / 2;
    expected_names.push_back("NETADDR" + n + ".ANS");
  }
  // Nothing of any run but the screens themselves: the last run of each
  // node, without /ASC, removed the plain text of the one before.
  static_assert(!with_plain_text(kRunsPerNode - 1));
  EXPECT_EQ(entries(dos_text), expected_names);
}

// One node started in two or three DOSBox processes at once, as when a
// caller comes straight back before the last run ended or two windows are
// set to one node: a run never puts in another's half-written file, so
// every run fails or leaves a whole screen wherever one is there (DOS's
// rename cannot replace a file, so another run's swap may hide it for a
// moment), and the screen is there, whole, once the runs settle.
TEST(DosNodes, OneNodeStartedTwiceNeverGetsAHalfScreen) {
  VEMO_NEEDS_DOSBOX();
  constexpr int kRuns = 300;
  TemporaryDirectory linux_side;
  make_board(linux_side, "c");
  testing::Run linux_run;
  linux_run.args = {"1", std::string(kHost), "/CC:\\RA\\VEMO.COL"};
  linux_run.environment = {{"RA", "C:\\RA"},
                           {"VEMO_DRIVE_C", linux_side / "c"}};
  ASSERT_EQ(run_vemo(linux_run).exit_status, 0);
  const std::string screen =
      read_file(linux_side.path() / "c/RA/TXT/NETADDR1.ANS");
  for (const int processes : {2, 3}) {
    SCOPED_TRACE(std::to_string(processes) + " processes");
    TemporaryDirectory dir;
    make_board(dir, "c");
    fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "VEMO.EXE",
                  dir.path() / "c/RA/VEMO.EXE");
    std::string batch = "@ECHO OFF\r\nSET RA=C:\\RA\r\n";
    for (int run = 0; run < kRuns; ++run) {
      const std::string r = std::to_string(run);
      batch += "C:\\RA\\VEMO.EXE 1 " + std::string(kHost) +
               " /CC:\\RA\\VEMO.COL > NUL\r\n"
               "IF ERRORLEVEL 1 GOTO F" +
               r +
               "\r\n"
               "IF EXIST C:\\RA\\TXT\\NETADDR1.ANS COPY "
               "C:\\RA\\TXT\\NETADDR1.ANS D:\\R" +
               r +
               ".ANS > NUL\r\n"
               ":F" +
               r + "\r\n";
    }
    std::string all;
    for (int process = 1; process <= processes; ++process) {
      const fs::path own = dir.path() / ("p" + std::to_string(process));
      fs::create_directories(own / "d");
      std::ofstream(own / "d/RUN.BAT", std::ios::binary) << batch;
      all += "(" + dosbox_command(own, {dir.path() / "c", own / "d"}) + ") & ";
    }
    all += "wait";
    ASSERT_EQ(std::system(all.c_str()), 0);
    int half = 0;
    int copied = 0;
    for (int process = 1; process <= processes; ++process) {
      const fs::path d = dir.path() / ("p" + std::to_string(process)) / "d";
      for (int run = 0; run < kRuns; ++run) {
        const fs::path copy = d / ("R" + std::to_string(run) + ".ANS");
        if (!fs::exists(copy)) continue;
        ++copied;
        if (read_file(copy) != screen) ++half;
      }
    }
    EXPECT_EQ(half, 0) << "screens not whole, of " << copied << " copied";
    EXPECT_GT(copied, 0);
    EXPECT_EQ(read_file(dir.path() / "c/RA/TXT/NETADDR1.ANS"), screen);
    EXPECT_EQ(entries(dir.path() / "c/RA/TXT"),
              std::vector<std::string>{"NETADDR1.ANS"});
  }
}

// The text folder on a tmpfs of one page that an earlier screen fills,
// mounted in a mount namespace of the test's own (as root, or where user
// namespaces are allowed); skipped where that cannot be had.
TEST(DosNodes, AFullHostDiskGivesNoEmptyScreen) {
  VEMO_NEEDS_DOSBOX();
  TemporaryDirectory dir;
  make_board(dir, "c");
  dir.make_directory("d");
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "VEMO.EXE",
                dir.path() / "c/RA/VEMO.EXE");
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "SCRDUMP.EXE",
                dir.path() / "d/SCRDUMP.EXE");
  std::ofstream(dir.path() / "d/RUN.BAT", std::ios::binary)
      << "@ECHO OFF\r\nSET RA=C:\\RA\r\n"
      << "C:\\RA\\VEMO.EXE 1 " << kHost << " > D:\\RUN.OUT\r\n"
      << after_case("RUN");
  const std::string text = dir / "c/RA/TXT";
  const std::string dosbox =
      dosbox_command(dir.path(), {dir.path() / "c", dir.path() / "d"});
  // The earlier screen takes the one page; the rest of what a 1,512-byte
  // screen needs is not there.
  const std::string command =
      "unshare -rm sh -c 'mount -t tmpfs -o size=4k tmpfs " + text +
      " 2>/dev/null || exit 77; head -c 4096 /dev/zero > " + text +
      "/NETADDR1.ANS; " + dosbox + "; ls -a " + text + " > " +
      (dir / "left.txt") + "'";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  ASSERT_EQ(status, 0);
  const Cells cells = read_file(dir.path() / "d/RUN.SCR");
  EXPECT_EQ(errorlevel_in(dir.path() / "d/RUN.ERR"), "one") << shown(cells);
  EXPECT_TRUE(has_status_line(cells, std::string(driver::fatal_message(
                                         driver::Fatal::kScreenUnwritable))))
      << shown(cells);
  EXPECT_TRUE(
      has_status_line(cells, "C:\\RA\\TXT\\NETADDR1.ANS - disk full..."))
      << shown(cells);
  EXPECT_TRUE(has_status_line(
      cells, "Earlier screen removed - C:\\RA\\TXT\\NETADDR1.ANS..."))
      << shown(cells);
  // Neither the short file nor the earlier screen stays.
  EXPECT_EQ(read_file(dir.path() / "left.txt"), ".\n..\n");
}

// The lines of the README's batch example for DOS, with DOS's line ends.
std::string readme_batch_lines() {
  const std::string readme = read_file(fs::path(VEMO_SOURCE_DIR) / "README.md");
  const std::size_t section = readme.find("### On DOS, or in DOSBox");
  const std::size_t start = readme.find("```bat\n", section);
  const std::size_t end = readme.find("```\n", start + 7);
  if (section == std::string::npos || start == std::string::npos ||
      end == std::string::npos) {
    return "";
  }
  std::string lines;
  for (const char c : readme.substr(start + 7, end - start - 7)) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

// The log-in batch file of the README on the sample board: called with
// the node number it puts the node's screen in place; called with an
// empty %1, as a board may, it runs nothing and fails nothing.
TEST(DosReadme, TheBatchLinesRunAsTheReadmeSays) {
  VEMO_NEEDS_DOSBOX();
  const std::string login = readme_batch_lines();
  ASSERT_NE(login.find("VEMO.EXE %1"), std::string::npos) << login;
  TemporaryDirectory dir;
  fs::copy(fs::path(VEMO_SOURCE_DIR) / "sample/c", dir.path() / "c",
           fs::copy_options::recursive);
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "VEMO.EXE",
                dir.path() / "c/RA/VEMO.EXE");
  dir.make_directory("d");
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "SCRDUMP.EXE",
                dir.path() / "d/SCRDUMP.EXE");
  dir.write("d/LOGIN.BAT", login);
  dir.write("d/RUN.BAT", "@ECHO OFF\r\nCALL D:\\LOGIN.BAT > D:\\EMPTY.OUT\r\n" +
                             after_case("EMPTY") +
                             "CALL D:\\LOGIN.BAT 1 > D:\\NODE1.OUT\r\n" +
                             after_case("NODE1"));
  ASSERT_EQ(run_dosbox(dir.path(), {dir.path() / "c", dir.path() / "d"}), "");

  const fs::path d = dir.path() / "d";
  // VEMO.EXE did not run: it would have failed with message 4.
  EXPECT_EQ(errorlevel_in(d / "EMPTY.ERR"), "zero");
  EXPECT_FALSE(has_status_line(
      read_file(d / "EMPTY.SCR"),
      std::string(driver::fatal_message(driver::Fatal::kBadNodeNumber))));
  EXPECT_EQ(errorlevel_in(d / "NODE1.ERR"), "zero")
      << shown(read_file(d / "NODE1.SCR"));
  TemporaryDirectory linux_side;
  fs::copy(fs::path(VEMO_SOURCE_DIR) / "sample/c", linux_side.path() / "c",
           fs::copy_options::recursive);
  testing::Run linux_run;
  linux_run.args = {"1", std::string(kHost), "/CC:\\RA\\VEMO.COL"};
  linux_run.environment = {{"RA", "C:\\RA"},
                           {"VEMO_DRIVE_C", linux_side / "c"}};
  ASSERT_EQ(run_vemo(linux_run).exit_status, 0);
  EXPECT_EQ(read_file(dir.path() / "c/RA/TXT/NETADDR1.ANS"),
            read_file(linux_side.path() / "c/RA/TXT/NETADDR1.ANS"));
}

// --help and --version are plain text on standard output, in DOS's CR LF,
// so that a sysop can keep them in a file or page them with MORE: the
// same text as the Linux build's, its line ends DOS's.
TEST(DosReadme, HelpAndVersionCanBeRedirected) {
  VEMO_NEEDS_DOSBOX();
  TemporaryDirectory dir;
  dir.make_directory("c");
  dir.make_directory("d");
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "VEMO.EXE",
                dir.path() / "c/VEMO.EXE");
  dir.write("d/RUN.BAT", "@ECHO OFF\r\nC:\\VEMO.EXE --help > D:\\HELP.TXT\r\n" +
                             after_case("HELP") +
                             "C:\\VEMO.EXE --version > D:\\VERSION.TXT\r\n" +
                             after_case("VERSION"));
  ASSERT_EQ(run_dosbox(dir.path(), {dir.path() / "c", dir.path() / "d"}), "");
  for (const std::string which : {"HELP", "VERSION"}) {
    SCOPED_TRACE(which);
    const fs::path d = dir.path() / "d";
    EXPECT_EQ(errorlevel_in(d / (which + ".ERR")), "zero");
    const std::string dos_text = read_file(d / (which + ".TXT"));
    std::string plain = dos_text;
    std::erase(plain, '\r');
    const RunResult linux_run =
        run_vemo({{which == "HELP" ? "--help" : "--version"}, {}, {}, {}});
    // The Linux build's text is UTF-8; DOS's is code page 437.
    std::string as_utf8;
    dosformats::append_cp437_as_utf8(as_utf8, plain);
    EXPECT_EQ(as_utf8, linux_run.out);
    EXPECT_FALSE(plain.empty());
    // Every line ends in CR LF.
    EXPECT_EQ(std::count(dos_text.begin(), dos_text.end(), '\n'),
              std::count(dos_text.begin(), dos_text.end(), '\r'));
    EXPECT_TRUE(dos_text.ends_with("\r\n"));
  }
}

}  // namespace
}  // namespace vemo::testing
