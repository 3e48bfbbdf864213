// VEMO.EXE, the DOS build, run in DOSBox without a window: one session
// runs every case of the table from a batch file, as a board would, and
// SCRDUMP.EXE (a DOS tool of these tests) saves the text screen after
// each. The screens VEMO.EXE writes must be byte for byte the Linux
// build's, and its console, cell for cell, what the Linux build's console
// output gives when played on the viewer's virtual screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dosformats/cp437.h"
#include "driver/fatal.h"
#include "radata/ra_encode.h"
#include "tests/dosbox.h"
#include "tests/file_contents.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"
#include "viewer/virtual_screen.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using driver::Fatal;

// One run of the table. Boards are folders of drive C: ("C:\B01"), each
// made for its case; drive E: is a CD-ROM, which DOS cannot write.
struct DosCase {
  std::string name;  // for the test log
  std::string ra;    // RA's value; empty: not set
  std::vector<std::string> args;
  // The command line as the batch file writes it, where it is not `args`
  // joined by spaces (for Linux, `args` stays what it means).
  std::string batch_line = "";
  // The board's folder under C:, and what it holds.
  std::string board = "";
  std::string text_folder = "";  // CONFIG.RA's; empty: the board's TXT
  bool has_text_folder = true;
  bool has_useron = true;
  bool has_earlier_screen = false;
  // What must show: the status 1 and this fixed message, after this
  // where-and-why line; with no message, status 0 and the screen of
  // `node` as Linux writes it.
  std::optional<Fatal> fatal = std::nullopt;
  std::string where_and_why = "";
  // After a fixed message, what is said of the earlier screen (after the
  // where-and-why line): removed, or why it could not be.
  std::string earlier_said = "";
  int node = 0;
  // Whether the console is the Linux build's to the cell (not where a line
  // names a host path).
  bool same_console = true;
};

bool asks_for_plain_text(const DosCase& c) {
  return std::any_of(c.args.begin(), c.args.end(), [](const std::string& arg) {
    return arg.starts_with("/ASC");
  });
}

std::string colour(const std::string& board) {
  return "/C" + board + "\\VEMO.COL";
}

std::vector<DosCase> table() {
  const std::string host(kHost);
  return {
      {.name = "node 1 with a colour file",
       .ra = "C:\\B01",
       .args = {"1", host, colour("C:\\B01")},
       .board = "B01",
       .node = 1},
      {.name = "node 2, /NOHANDLES",
       .ra = "C:\\B02",
       .args = {"2", host, colour("C:\\B02"), "/NOHANDLES"},
       .board = "B02",
       .node = 2},
      {.name = "node 4 without a colour file",
       .ra = "C:\\B03",
       .args = {"4", host},
       .board = "B03",
       .node = 4},
      {.name = "node 3, free, both options",
       .ra = "C:\\B04",
       .args = {"3", host, "/NOHANDLES", colour("C:\\B04")},
       .board = "B04",
       .node = 3},
      {.name = "an earlier screen replaced",
       .ra = "C:\\B05",
       .args = {"1", host, colour("C:\\B05")},
       .board = "B05",
       .has_earlier_screen = true,
       .node = 1},
      {.name = "node 1, /ASC, beside an earlier plain text",
       .ra = "C:\\B11",
       .args = {"1", host, colour("C:\\B11"), "/ASC"},
       .board = "B11",
       .has_earlier_screen = true,
       .node = 1},
      {.name = "blanks, tabs and quotes as a batch file may write them",
       .ra = "C:\\B09",
       .args = {"1", host, colour("C:\\B09")},
       .batch_line = "  1\t\"@bbs.example.org\"   /C\"C:\\B09\\VEMO.COL\"",
       .board = "B09",
       .node = 1},
      {.name = "help, no arguments", .ra = "C:\\B01", .args = {}},
      {.name = "help, /?", .ra = "C:\\B01", .args = {"/?"}},
      {.name = "help, ? and a host", .ra = "C:\\B01", .args = {"?", host}},
      {.name = "a bad node number",
       .ra = "C:\\B01",
       .args = {"0", host},
       .fatal = Fatal::kBadNodeNumber},
      {.name = "no @ before the host",
       .ra = "C:\\B10",
       .args = {"1", "bbs.example.org"},
       .board = "B10",
       .has_earlier_screen = true,
       .fatal = Fatal::kBadHostname,
       .earlier_said =
           "Earlier screen removed - C:\\B10\\TXT\\NETADDR1.ANS..."},
      {.name = "RA not set",
       .ra = "",
       .args = {"1", host},
       .fatal = Fatal::kRaNotSet},
      {.name = "RA names a missing folder",
       .ra = "C:\\NOPE",
       .args = {"1", host},
       .fatal = Fatal::kConfigUnreadable,
       .where_and_why = "C:\\NOPE\\CONFIG.RA - path not found...",
       .same_console = false},
      {.name = "RA names a drive there is not",
       .ra = "Q:\\RA",
       .args = {"1", host},
       .fatal = Fatal::kConfigUnreadable,
       .where_and_why = "Q:\\RA\\CONFIG.RA - invalid drive...",
       .same_console = false},
      {.name = "no USERON.BBS",
       .ra = "C:\\B06",
       .args = {"1", host},
       .board = "B06",
       .has_useron = false,
       .has_earlier_screen = true,
       .fatal = Fatal::kUseronUnreadable,
       .where_and_why = "C:\\B06\\USERON.BBS - file not found...",
       .earlier_said = "Earlier screen removed - C:\\B06\\TXT\\NETADDR1.ANS...",
       .same_console = false},
      {.name = "the text folder missing",
       .ra = "C:\\B07",
       .args = {"1", host},
       .board = "B07",
       .has_text_folder = false,
       .fatal = Fatal::kScreenUnwritable,
       .where_and_why = "C:\\B07\\TXT\\NETADDR1.ANS - path not found...",
       .same_console = false},
      {.name = "a read-only screen",
       .ra = "C:\\B08",
       .args = {"1", host},
       .board = "B08",
       .text_folder = "E:\\TXT",
       .fatal = Fatal::kScreenUnwritable,
       .where_and_why = "E:\\TXT\\NETADDR1.ANS - access denied...",
       .earlier_said =
           "Unable to remove earlier screen - E:\\TXT\\NETADDR1.ANS - access "
           "denied...",
       .same_console = false},
  };
}

std::string case_file(std::size_t index, std::string_view extension) {
  std::string name = "C" + std::to_string(100 + index).substr(1);
  return name + "." + std::string(extension);
}

constexpr std::string_view kEarlierScreen = "the earlier caller's screen";

// The boards of the table in `dir`, under `drives` (folders c and e), as
// DOS sees them; made twice, for DOSBox and for the Linux build.
void make_boards(const TemporaryDirectory& dir, const std::string& drives) {
  const std::string sample =
      read_file(fs::path(VEMO_SOURCE_DIR) / "sample/c/RA/USERON.BBS");
  const std::string colours =
      read_file(fs::path(VEMO_SOURCE_DIR) / "sample/c/RA/VEMO.COL");
  dir.make_directory(drives + "c");
  dir.make_directory(drives + "e/TXT");
  for (const DosCase& c : table()) {
    if (c.board.empty()) continue;
    const std::string board = drives + "c/" + c.board + "/";
    const std::string text =
        c.text_folder.empty() ? "C:\\" + c.board + "\\TXT" : c.text_folder;
    dir.write(board + "CONFIG.RA", radata::encode_config(text));
    dir.write(board + "VEMO.COL", colours);
    if (c.has_useron) dir.write(board + "USERON.BBS", sample);
    if (c.text_folder.empty() && c.has_text_folder) {
      dir.make_directory(board + "TXT");
    }
    if (c.has_earlier_screen || !c.text_folder.empty()) {
      const std::string folder =
          c.text_folder.empty() ? board + "TXT/" : drives + "e/TXT/";
      dir.write(folder + "NETADDR1.ANS", kEarlierScreen);
      if (asks_for_plain_text(c)) {
        dir.write(folder + "NETADDR1.ASC", kEarlierScreen);
      }
    }
  }
}

// What DOSBox left: each case's screen cells, standard output and
// ERRORLEVEL, and the drives as they were after the last case.
struct DosSession {
  TemporaryDirectory dir;
  std::vector<Cells> screens;
  std::vector<std::string> outputs;
  std::vector<std::string> errorlevels;
  std::string skipped;  // why the session did not run
};

std::unique_ptr<DosSession> run_session() {
  auto session = std::make_unique<DosSession>();
  const fs::path build = VEMO_DOS_BUILD_DIR;
  session->skipped = why_no_dos();
  if (!session->skipped.empty()) return session;
  const fs::path drives = session->dir.path() / "dos";
  make_boards(session->dir, "dos/");
  fs::create_directories(drives / "d");
  fs::copy_file(build / "VEMO.EXE", drives / "c/VEMO.EXE");
  fs::copy_file(build / "SCRDUMP.EXE", drives / "d/SCRDUMP.EXE");

  std::string batch = "@ECHO OFF\r\n";
  const std::vector<DosCase> cases = table();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DosCase& c = cases[i];
    batch += "SET RA=" + c.ra + "\r\n";
    batch += "C:\\VEMO.EXE";
    if (!c.batch_line.empty()) {
      batch += " " + c.batch_line;
    } else {
      for (const std::string& arg : c.args) batch += " " + dos_quote(arg);
    }
    batch += " > D:\\" + case_file(i, "OUT") + "\r\n";
    const std::string out = case_file(i, "OUT");
    batch += after_case(out.substr(0, out.find('.')));
  }
  std::ofstream(drives / "d/RUN.BAT", std::ios::binary) << batch;
  session->skipped = run_dosbox(session->dir.path(),
                                {drives / "c", drives / "d", drives / "e"});
  if (!session->skipped.empty()) return session;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    session->screens.push_back(read_file(drives / "d" / case_file(i, "SCR")));
    session->outputs.push_back(read_file(drives / "d" / case_file(i, "OUT")));
    session->errorlevels.push_back(
        errorlevel_in(drives / "d" / case_file(i, "ERR")));
  }
  return session;
}

const DosSession& session() {
  // Destroyed at exit, which removes the drives and DOSBox's files.
  static const std::unique_ptr<DosSession> once = run_session();
  return *once;
}

#define VEMO_NEEDS_DOS() VEMO_NEEDS_SESSION(session())

// The Linux build's console output for `args`, on a terminal of its own
// with its standard output elsewhere, as VEMO.EXE's goes to a file; the
// terminal passes the bytes as they are, as the PC's screen takes them.
std::string linux_console(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env) {
  ExecVectors vectors(args, env);
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, &raw, nullptr);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execve(vectors.argv()[0], vectors.argv(), vectors.envp());
    _exit(127);
  }
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(master);
  waitpid(child, nullptr, 0);
  return bytes;
}

// UTF-8 back to code page 437, as the console turned it the other way.
std::string as_cp437(std::string_view utf8) {
  std::map<std::string, char> bytes;
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string text;
    dosformats::append_cp437_as_utf8(text,
                                     std::string(1, static_cast<char>(b)));
    bytes[text] = static_cast<char>(b);
  }
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t size = lead < 0x80   ? 1
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                                           : 4;
    const std::string piece(utf8.substr(at, size));
    out += size == 1 ? piece[0] : bytes.count(piece) ? bytes[piece] : '?';
    at += size;
  }
  return out;
}

// The PC text screen `console` leaves, played on the viewer's screen: its
// last 25 rows, as the PC's screen scrolls them.
Cells played_cells(std::string_view console) {
  viewer::VirtualScreen screen;
  screen.play(as_cp437(console));
  constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};
  const int rows = static_cast<int>(screen.rows().size());
  const int first = std::max(0, rows - kRows);
  Cells cells;
  for (int row = first; row < first + kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const viewer::Cell& cell = screen.at(row, column);
      const viewer::Attributes& a = cell.attributes;
      cells += cell.glyph;
      cells += static_cast<char>(
          kAnsiToPc[a.foreground] | (a.bold || a.bright ? 8 : 0) |
          kAnsiToPc[a.background] << 4 | (a.blink ? 0x80 : 0));
    }
  }
  return cells;
}

// The figures the build read off VEMO.EXE (VEMO.FIGURES), by name.
std::map<std::string, long> built_figures() {
  std::map<std::string, long> figures;
  std::istringstream lines(
      read_file(fs::path(VEMO_DOS_BUILD_DIR) / "VEMO.FIGURES"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      figures[line.substr(0, equals)] = std::stol(line.substr(equals + 1));
    }
  }
  return figures;
}

std::string with_commas(long number) {
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// doc/developing.md gives VEMO.EXE's size and the memory its header asks
// for as the build reads them off the file, so that they cannot go stale.
TEST(DosFigures, TheReadmeSaysWhatWasBuilt) {
  const auto figures = built_figures();
  if (figures.empty()) {
    if (std::getenv("VEMO_REQUIRE_DOS") != nullptr) {
      FAIL() << "no VEMO.FIGURES: build the dos preset";
    }
    GTEST_SKIP() << "needs the dos preset built (cmake --build --preset dos)";
  }
  const long memory = figures.at("memory_bytes");
  char kib[16];
  std::snprintf(kib, sizeof kib, "%.1f", static_cast<double>(memory) / 1024);
  const std::string said =
      "`VEMO.EXE` is " + with_commas(figures.at("exe_bytes")) +
      " bytes and needs " + with_commas(memory) + " bytes (" + kib + " KiB) of";
  const std::string readme =
      read_file(fs::path(VEMO_SOURCE_DIR) / "doc/developing.md");
  std::string flat = readme;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  EXPECT_NE(flat.find(said), std::string::npos)
      << "doc/developing.md should say: " << said;
  EXPECT_LE(figures.at("code_bytes"), figures.at("code_budget"));
}

TEST(Dos, EveryCaseAsTheLinuxBuildRunsIt) {
  VEMO_NEEDS_DOS();
  // The same boards for the Linux build, its drives mapped.
  TemporaryDirectory linux_side;
  make_boards(linux_side, "");
  const std::vector<DosCase> cases = table();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DosCase& c = cases[i];
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> env = {
        {"VEMO_DRIVE_C", linux_side / "c"}, {"VEMO_DRIVE_E", linux_side / "e"}};
    if (!c.ra.empty()) env["RA"] = c.ra;
    const Cells linux_cells = played_cells(linux_console(c.args, env));
    const Cells& dos_cells = session().screens[i];
    ASSERT_EQ(dos_cells.size(), std::size_t{kRows * kColumns * 2});
    if (c.same_console) {
      // The text and colours first, for a readable difference; then every
      // byte (backgrounds and blinking too).
      EXPECT_EQ(shown(dos_cells), shown(linux_cells));
      EXPECT_TRUE(dos_cells == linux_cells) << "the cells' backgrounds differ";
    }
    EXPECT_EQ(session().errorlevels[i], c.fatal ? "one" : "zero");
    if (c.fatal) {
      EXPECT_EQ(session().outputs[i], "");
      const std::vector<std::string> rows = rows_of(dos_cells);
      const auto has = [&](const std::string& line) {
        return std::find(rows.begin(), rows.end(), " \xFE " + line) !=
               rows.end();
      };
      EXPECT_TRUE(has(std::string(driver::fatal_message(*c.fatal))))
          << shown(dos_cells);
      for (const std::string& line : {c.where_and_why, c.earlier_said}) {
        if (!line.empty()) {
          EXPECT_TRUE(has(line)) << shown(dos_cells);
        }
      }
    } else {
      EXPECT_EQ(session().outputs[i], "\r\r\n");
    }
    if (c.node != 0) {
      std::vector<std::string> extensions = {".ANS"};
      if (asks_for_plain_text(c)) extensions.push_back(".ASC");
      for (const std::string& extension : extensions) {
        const std::string file =
            "TXT/NETADDR" + std::to_string(c.node) + extension;
        EXPECT_EQ(read_file(session().dir.path() / "dos/c" / c.board / file),
                  read_file(linux_side.path() / "c" / c.board / file))
            << file;
      }
    }
  }
}

TEST(Dos, NoTemporaryFileAndNoEarlierScreenLost) {
  VEMO_NEEDS_DOS();
  const fs::path c = session().dir.path() / "dos/c";
  for (const DosCase& dos_case : table()) {
    if (dos_case.board.empty() || !fs::exists(c / dos_case.board / "TXT")) {
      continue;
    }
    SCOPED_TRACE(dos_case.name);
    std::vector<std::string> expected;
    if (dos_case.node != 0) {
      const std::string name = "NETADDR" + std::to_string(dos_case.node);
      expected.push_back(name + ".ANS");
      if (asks_for_plain_text(dos_case)) expected.push_back(name + ".ASC");
    }
    EXPECT_EQ(entries(c / dos_case.board / "TXT"), expected);
  }
  // The screen DOS could not replace is as it was.
  const fs::path read_only = session().dir.path() / "dos/e/TXT";
  EXPECT_EQ(entries(read_only), std::vector<std::string>{"NETADDR1.ANS"});
  EXPECT_EQ(read_file(read_only / "NETADDR1.ANS"), kEarlierScreen);
}

// Runs of VEMO.EXE under HOOK21.EXE, a DOS tool of these tests that puts
// an INT 21h hook in front of DOS: it logs the run's file calls, and fails
// the one call it is told to, or raises Ctrl-C or a critical error there.
// Each case has a board of its own, C:\Hnn, whose text folder holds an
// earlier screen for node 1.
struct HookCase {
  std::string name;
  std::string rule;                      // HOOK21's RULE
  std::string program = "VEMO.EXE";      // or VEMOMEM.EXE, which reports memory
  std::string environment_padding = "";  // more variables beside RA
  std::string colour_file = "";          // VEMO.COL, when not the sample's
  std::string junk = "";                 // arguments after the colour file
  bool earlier_plain_text = false;       // NETADDR1.ASC beside the screen
  std::string useron = "";               // USERON.BBS, when not the sample's
  // NETADDR1.AN$ and NETADDR1.AN~ in the text folder, as a run that
  // crashed between its renames leaves them.
  bool crashed_run_left = false;
  bool earlier_screen = true;  // NETADDR1.ANS, an earlier caller's
};

// The longest name and handle USERON.BBS holds for node 1 (35 bytes
// each), the longest addresses a screen can show.
std::string longest_caller() {
  return radata::encode_useron(
      {{std::string(17, 'N') + " " + std::string(17, 'n'),
        std::string(16, 'H') + " " + std::string(18, 'h')}});
}

// One-letter arguments after ` 1 @bbs.example.org /CC:\Hnn\VEMO.COL` and
// `rest`, to the end of DOS's 126-byte command tail.
std::string junk_to_the_end(std::string_view rest) {
  const std::size_t used = std::string_view(" 1 ").size() + kHost.size() +
                           std::string_view(" /CC:\\H05\\VEMO.COL").size() +
                           rest.size();
  std::string junk;
  while (used + junk.size() + 2 <= 126) junk += " j";
  return std::string(rest) + junk;
}

const std::vector<HookCase>& hook_cases() {
  static const std::vector<HookCase> cases = [] {
    // About 30 KB of variables, as a board machine started with a large
    // COMMAND /E may carry.
    std::string padding;
    for (int i = 0; padding.size() < 30000; ++i) {
      padding += "FILLER" + std::to_string(1000 + i) + "=" +
                 std::string(90, 'x') + '\0';
    }
    std::string bad_lines;
    for (int i = 0; i < 1000; ++i) bad_lines += "BOX not valid\r\n";
    // Twenty lines for the box, each of them valid, and as many not.
    std::string box_lines;
    for (int i = 0; i < 20; ++i) {
      box_lines += "BOX                      " + std::to_string(i % 8) +
                   "     " + std::to_string(7 - i % 8) + "     1\r\n";
      box_lines += "BOX is not valid " + std::to_string(i) + "\r\n";
    }
    // The longest caller with /ASC, a full tail and the box lines: the
    // most memory a run takes, run by `program`.
    const auto longest = [&](std::string name, std::string program) {
      return HookCase{.name = std::move(name),
                      .rule = "-",
                      .program = std::move(program),
                      .colour_file = box_lines,
                      .junk = junk_to_the_end(" /ASC"),
                      .earlier_plain_text = true,
                      .useron = longest_caller()};
    };
    return std::vector<HookCase>{
        {.name = "every board file opened deny-none", .rule = "-"},
        {.name = "USERON.BBS held by another node at the first open",
         .rule = "FAIL,3D,1,20,USERON.BBS"},
        {.name = "Ctrl-C at the temporary screen's first write",
         .rule = "BREAK,40,1,"},
        {.name = "a write-protected disk at that write",
         .rule = "CRIT,40,1,0,"},
        {.name = "a 30 KB environment",
         .rule = "-",
         .program = "VEMOMEM.EXE",
         .environment_padding = padding},
        {.name = "1,000 invalid colour lines and a tail of junk",
         .rule = "-",
         .program = "VEMOMEM.EXE",
         .colour_file = bad_lines,
         .junk = junk_to_the_end("")},
        {.name = "/ASC, the plain text refused once the screen is in place",
         .rule = "FAIL,5B,1,05,.AS$",
         .junk = " /ASC",
         .earlier_plain_text = true},
        longest("the longest caller, /ASC, box lines and a tail of junk",
                "VEMOMEM.EXE"),
        // The delete of NETADDR1.AN~ that removes the earlier screen set
        // aside.
        {.name = "the earlier screen set aside cannot be removed",
         .rule = "FAIL,41,1,20,.AN~"},
        {.name = "a critical error as it is removed",
         .rule = "CRIT,41,1,0,.AN~"},
        {.name = "what a run that crashed between its renames left",
         .rule = "-",
         .crashed_run_left = true},
        longest("the longest caller with too little memory (VEMOLOW.EXE)",
                "VEMOLOW.EXE"),
        {.name = "what a run that crashed after the move aside left",
         .rule = "-",
         .crashed_run_left = true,
         .earlier_screen = false},
        {.name = "that left, and the set-aside screen cannot be removed",
         .rule = "FAIL,41,1,05,.AN~",
         .crashed_run_left = true,
         .earlier_screen = false},
        // A folder that takes no change, as a share the board may only
        // read refuses one: with what a crashed run left there, and
        // without.
        {.name = "what a crashed run left, in a folder that takes no change",
         .rule = "FAIL,41,1,05,.AN$",
         .crashed_run_left = true},
        {.name = "a folder that takes no new file",
         .rule = "FAIL,5B,1,05,.AN$"},
        // DOSBox's own answer to a create in a host folder it may not
        // write.
        {.name = "a read-only host folder under DOSBox",
         .rule = "FAIL,5B,1,02,.AN$"},
    };
  }();
  return cases;
}

// The board of case `index` of a session whose boards are named with
// `letter`: C:\H00, C:\H01 and so on.
std::string hook_board(char letter, std::size_t index) {
  return letter + std::to_string(100 + index).substr(1);
}
std::string hook_board(std::size_t index) { return hook_board('H', index); }

struct HookRun {
  std::string log;         // HOOK21's log, CR LF ends taken off
  std::string errorlevel;  // "one" or "zero"
  Cells screen;
  std::string output;  // the program's standard output
};

struct HookSession {
  TemporaryDirectory dir;
  std::vector<HookRun> runs;
  std::string skipped;
};

// Runs each of `cases` on a board of its own, named with `letter`.
std::unique_ptr<HookSession> run_hook_session(
    const std::vector<HookCase>& cases, char letter) {
  auto session = std::make_unique<HookSession>();
  session->skipped = why_no_dos();
  if (!session->skipped.empty()) return session;
  const fs::path build = VEMO_DOS_BUILD_DIR;
  const fs::path drives = session->dir.path() / "dos";
  const std::string sample =
      read_file(fs::path(VEMO_SOURCE_DIR) / "sample/c/RA/USERON.BBS");
  const std::string colours =
      read_file(fs::path(VEMO_SOURCE_DIR) / "sample/c/RA/VEMO.COL");
  for (const char* drive : {"dos/c", "dos/d", "dos/e"}) {
    session->dir.make_directory(drive);
  }
  for (const char* program :
       {"VEMO.EXE", "VEMOMEM.EXE", "VEMOLOW.EXE", "HOOK21.EXE"}) {
    fs::copy_file(build / program, drives / "c" / program);
  }
  fs::copy_file(build / "SCRDUMP.EXE", drives / "d/SCRDUMP.EXE");
  std::string batch = "@ECHO OFF\r\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HookCase& c = cases[i];
    const std::string board = hook_board(letter, i);
    const std::string folder = "C:\\" + board;
    const std::string host = "dos/c/" + board + "/";
    session->dir.write(host + "CONFIG.RA",
                       radata::encode_config(folder + "\\TXT"));
    session->dir.write(host + "USERON.BBS",
                       c.useron.empty() ? sample : c.useron);
    if (c.crashed_run_left) {
      session->dir.write(host + "TXT/NETADDR1.AN$", "half a new screen");
      session->dir.write(host + "TXT/NETADDR1.AN~", "a screen set aside");
    }
    session->dir.write(host + "VEMO.COL",
                       c.colour_file.empty() ? colours : c.colour_file);
    if (c.earlier_screen) {
      session->dir.write(host + "TXT/NETADDR1.ANS",
                         std::string(kEarlierScreen));
    }
    if (c.earlier_plain_text) {
      session->dir.write(host + "TXT/NETADDR1.ASC",
                         std::string(kEarlierScreen));
    }
    session->dir.write(host + "ENV.BIN", "RA=" + folder + std::string(1, '\0') +
                                             c.environment_padding +
                                             std::string(1, '\0'));
    // The tail in a file: the batch line that starts HOOK21 could not
    // pass on as long a one.
    session->dir.write(host + "TAIL", " 1 " + std::string(kHost) + " /C" +
                                          folder + "\\VEMO.COL" + c.junk);
    batch += "C:\\HOOK21.EXE D:\\" + board + ".LOG " + folder + "\\ENV.BIN " +
             c.rule + " C:\\" + c.program + " @" + folder + "\\TAIL > D:\\" +
             board + ".OUT\r\n" + after_case(board);
  }
  std::ofstream(drives / "d/RUN.BAT", std::ios::binary) << batch;
  session->skipped = run_dosbox(session->dir.path(),
                                {drives / "c", drives / "d", drives / "e"});
  if (!session->skipped.empty()) return session;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fs::path d = drives / "d";
    const std::string board = hook_board(letter, i);
    std::string log = read_file(d / (board + ".LOG"));
    std::erase(log, '\r');
    session->runs.push_back({log, errorlevel_in(d / (board + ".ERR")),
                             read_file(d / (board + ".SCR")),
                             read_file(d / (board + ".OUT"))});
  }
  return session;
}

const HookSession& hook_session() {
  static const std::unique_ptr<HookSession> once =
      run_hook_session(hook_cases(), 'H');
  return *once;
}

#define VEMO_NEEDS_HOOKED_DOS() VEMO_NEEDS_SESSION(hook_session())

// The lines of `log` that begin with `prefix`.
std::vector<std::string> log_lines(const std::string& log,
                                   std::string_view prefix) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < log.size()) {
    const std::size_t end = std::min(log.find('\n', at), log.size());
    const std::string line = log.substr(at, end - at);
    if (line.starts_with(prefix)) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

fs::path hook_text_folder(std::size_t index) {
  return hook_session().dir.path() / "dos/c" / hook_board(index) / "TXT";
}

TEST(DosHooked, FilesAreSharedAndABusyFileIsWaitedFor) {
  VEMO_NEEDS_HOOKED_DOS();
  {
    SCOPED_TRACE(hook_cases()[0].name);
    const HookRun& run = hook_session().runs[0];
    // Read access, deny none: the board's other nodes keep their files
    // open meanwhile.
    const std::string board = "C:\\" + hook_board(0);
    // Then the new screen read back before it takes its name, and a look
    // for a plain text of vemo's, which a run without /ASC removes.
    EXPECT_EQ(
        log_lines(run.log, "3D "),
        (std::vector<std::string>{"3D 40 " + board + "\\CONFIG.RA",
                                  "3D 40 " + board + "\\USERON.BBS",
                                  "3D 40 " + board + "\\VEMO.COL",
                                  "3D 40 " + board + "\\TXT\\NETADDR1.AN$",
                                  "3D 40 " + board + "\\TXT\\NETADDR1.ASC"}))
        << run.log;
    EXPECT_EQ(run.errorlevel, "zero");
    EXPECT_EQ(read_file(hook_text_folder(0) / "NETADDR1.ANS").size(), 1512u);
  }
  {
    SCOPED_TRACE(hook_cases()[1].name);
    const HookRun& run = hook_session().runs[1];
    const std::string useron = "3D 40 C:\\" + hook_board(1) + "\\USERON.BBS";
    EXPECT_EQ(log_lines(run.log, useron),
              (std::vector<std::string>{useron + " - failed", useron}))
        << run.log;
    EXPECT_EQ(run.errorlevel, "zero");
    EXPECT_EQ(read_file(hook_text_folder(1) / "NETADDR1.ANS").size(), 1512u);
  }
}

TEST(DosHooked, CtrlCKeepsTheEarlierScreenACriticalErrorRemovesIt) {
  VEMO_NEEDS_HOOKED_DOS();
  {
    SCOPED_TRACE(hook_cases()[2].name);
    const HookRun& run = hook_session().runs[2];
    EXPECT_NE(run.log.find("1512 bytes - Ctrl-C"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.errorlevel, "one");
    // No temporary file, and the earlier screen as it was.
    EXPECT_EQ(entries(hook_text_folder(2)),
              std::vector<std::string>{"NETADDR1.ANS"});
    EXPECT_EQ(read_file(hook_text_folder(2) / "NETADDR1.ANS"), kEarlierScreen);
  }
  {
    SCOPED_TRACE(hook_cases()[3].name);
    const HookRun& run = hook_session().runs[3];
    EXPECT_NE(run.log.find("1512 bytes - critical error"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.errorlevel, "one");
    // The write failed, and nothing else did: the earlier screen could be
    // removed, and the temporary file too.
    EXPECT_EQ(entries(hook_text_folder(3)), std::vector<std::string>{});
    const std::vector<std::string> rows = rows_of(run.screen);
    const auto has = [&](const std::string& line) {
      return std::find(rows.begin(), rows.end(), " \xFE " + line) != rows.end();
    };
    const std::string screen = "C:\\" + hook_board(3) + "\\TXT\\NETADDR1.ANS";
    EXPECT_TRUE(has(screen + " - write-protected disk..."))
        << shown(run.screen);
    EXPECT_TRUE(has("Earlier screen removed - " + screen + "..."))
        << shown(run.screen);
    EXPECT_TRUE(has(
        std::string(driver::fatal_message(driver::Fatal::kScreenUnwritable))))
        << shown(run.screen);
    // VEMO.EXE's own handler answered: DOS never asked.
    EXPECT_EQ(shown(run.screen).find("Abort"), std::string::npos)
        << shown(run.screen);
  }
}

// VEMOMEM.EXE reports its stack's high-water mark and its heap's peak as it
// ends ("stack 4030 of 5632 bytes, heap 10576 of 12288 bytes"); neither may
// come within 1 KiB of its end, whatever the input.
TEST(DosHooked, NoInputExhaustsTheStackOrTheHeap) {
  VEMO_NEEDS_HOOKED_DOS();
  for (const std::size_t i : {std::size_t{4}, std::size_t{5}, std::size_t{7}}) {
    SCOPED_TRACE(hook_cases()[i].name);
    const HookRun& run = hook_session().runs[i];
    EXPECT_EQ(run.errorlevel, "zero") << shown(run.screen);
    EXPECT_EQ(read_file(hook_text_folder(i) / "NETADDR1.ANS").size(), 1512u);
    if (hook_cases()[i].earlier_plain_text) {
      EXPECT_NE(read_file(hook_text_folder(i) / "NETADDR1.ASC"),
                kEarlierScreen);
    }
    unsigned stack = 0, stack_size = 0, heap = 0, heap_size = 0;
    const std::size_t report = run.output.find("stack ");
    ASSERT_NE(report, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + report,
                          "stack %u of %u bytes, heap %u of %u bytes", &stack,
                          &stack_size, &heap, &heap_size),
              4)
        << run.output;
    std::cout << "      " << hook_cases()[i].name << ": stack " << stack
              << " of " << stack_size << " bytes, heap " << heap << " of "
              << heap_size << " bytes\n";
    RecordProperty("stack_high_water_" + std::to_string(i), stack);
    EXPECT_LE(stack + 1024, stack_size);
    EXPECT_LE(heap + 1024, heap_size);
  }
  // The bad lines: ten named, the rest counted.
  const std::vector<std::string> rows = rows_of(hook_session().runs[5].screen);
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      " \xFE 990 more colour configuration lines not valid - "
                      "ignored..."),
            rows.end())
      << shown(hook_session().runs[5].screen);
}

// The screen goes in first, then its plain text: where the plain text then
// fails, the new screen stays and the previous caller's plain text goes.
TEST(DosHooked, APlainTextFailureKeepsTheNewScreen) {
  VEMO_NEEDS_HOOKED_DOS();
  const HookRun& run = hook_session().runs[6];
  EXPECT_NE(run.log.find(" - failed"), std::string::npos) << run.log;
  EXPECT_EQ(run.errorlevel, "one");
  EXPECT_EQ(entries(hook_text_folder(6)),
            std::vector<std::string>{"NETADDR1.ANS"});
  EXPECT_EQ(read_file(hook_text_folder(6) / "NETADDR1.ANS").size(), 1512u);
  const std::vector<std::string> rows = rows_of(run.screen);
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      " \xFE Earlier screen removed - C:\\" + hook_board(6) +
                          "\\TXT\\NETADDR1.ASC..."),
            rows.end())
      << shown(run.screen);
  // What failed, and that the new screen is in place before the fixed
  // message, which speaks of the screen.
  EXPECT_TRUE(
      has_status_line(run.screen, "New screen in place - C:\\" + hook_board(6) +
                                      "\\TXT\\NETADDR1.ANS; only its plain "
                                      "text could not be written..."))
      << shown(run.screen);
}

// A work file that cannot be made, or a crashed run's that cannot be
// removed, is named as itself, never as the screen; the run fails as any
// other, its earlier screen removed, and the crashed run's file stays.
TEST(DosHooked, AWorkFileThatFailsIsNamedAsItself) {
  VEMO_NEEDS_HOOKED_DOS();
  for (const std::size_t index : {std::size_t{14}, std::size_t{15}}) {
    SCOPED_TRACE(hook_cases()[index].name);
    const HookRun& run = hook_session().runs[index];
    EXPECT_NE(run.log.find(" - failed"), std::string::npos) << run.log;
    EXPECT_EQ(run.errorlevel, "one");
    EXPECT_TRUE(
        has_status_line(run.screen, "C:\\" + hook_board(index) +
                                        "\\TXT\\NETADDR1.AN$ (the work file of "
                                        "NETADDR1.ANS) - access denied..."))
        << shown(run.screen);
    EXPECT_FALSE(fs::exists(hook_text_folder(index) / "NETADDR1.ANS"));
  }
  EXPECT_EQ(read_file(hook_text_folder(14) / "NETADDR1.AN$"),
            "half a new screen");
  EXPECT_EQ(entries(hook_text_folder(15)), std::vector<std::string>{});
  // Not "NETADDR1.ANS - file not found", as though the screen were
  // missing.
  const HookRun& read_only = hook_session().runs[16];
  EXPECT_EQ(read_only.errorlevel, "one");
  EXPECT_TRUE(has_status_line(read_only.screen,
                              "C:\\" + hook_board(16) +
                                  "\\TXT\\NETADDR1.AN$ (the work file of "
                                  "NETADDR1.ANS) - file not found..."))
      << shown(read_only.screen);
}

// Once the new screen is in place, an earlier one that cannot be removed
// from where it was set aside is said by name; the run still succeeds,
// and the node's next run removes it, as it removes whatever a run that
// crashed midway left under the node's own names.
TEST(DosHooked, WhatStaysOfTheEarlierScreenIsSaidAndRemovedNextTime) {
  VEMO_NEEDS_HOOKED_DOS();
  const struct {
    std::size_t index;
    std::string why;
    std::string_view aside = kEarlierScreen;  // what stays set aside
  } refused[] = {{8, "sharing violation"},
                 {9, "write-protected disk"},
                 {13, "access denied", "a screen set aside"}};
  for (const auto& [index, why, aside] : refused) {
    SCOPED_TRACE(hook_cases()[index].name);
    const HookRun& run = hook_session().runs[index];
    EXPECT_EQ(run.errorlevel, "zero") << shown(run.screen);
    EXPECT_EQ(run.output, "\r\r\n");
    EXPECT_TRUE(
        has_status_line(run.screen, "Unable to remove earlier screen - C:\\" +
                                        hook_board(index) +
                                        "\\TXT\\NETADDR1.AN~ - " + why + "..."))
        << shown(run.screen);
    EXPECT_EQ(entries(hook_text_folder(index)),
              (std::vector<std::string>{"NETADDR1.ANS", "NETADDR1.AN~"}));
    EXPECT_EQ(read_file(hook_text_folder(index) / "NETADDR1.AN~"), aside);
    EXPECT_EQ(read_file(hook_text_folder(index) / "NETADDR1.ANS").size(),
              1512u);
  }
  for (const std::size_t index : {std::size_t{10}, std::size_t{12}}) {
    SCOPED_TRACE(hook_cases()[index].name);
    const HookRun& run = hook_session().runs[index];
    EXPECT_EQ(run.errorlevel, "zero") << shown(run.screen);
    EXPECT_EQ(entries(hook_text_folder(index)),
              std::vector<std::string>{"NETADDR1.ANS"});
    EXPECT_EQ(read_file(hook_text_folder(index) / "NETADDR1.ANS").size(),
              1512u);
  }
}

// A run that runs out of memory once it knows the text folder removes the
// earlier screen and its plain text, as any failed run does.
TEST(DosHooked, ARunOutOfMemoryRemovesTheEarlierScreens) {
  VEMO_NEEDS_HOOKED_DOS();
  const HookRun& run = hook_session().runs[11];
  EXPECT_EQ(run.errorlevel, "one") << shown(run.screen);
  const std::string text = "C:\\" + hook_board(11) + "\\TXT\\NETADDR1";
  for (const std::string& line :
       {std::string("Not enough memory while making the screen..."),
        "Earlier screen removed - " + text + ".ANS...",
        "Earlier screen removed - " + text + ".ASC...",
        std::string(driver::fatal_message(driver::Fatal::kScreenUnwritable))}) {
    EXPECT_TRUE(has_status_line(run.screen, line)) << line << "\n"
                                                   << shown(run.screen);
  }
  EXPECT_EQ(entries(hook_text_folder(11)), std::vector<std::string>{});
}

// Ctrl-C at each of a run's file calls in turn, one run for each, with and
// without /ASC and its earlier plain text. Before the first rename of the
// commit it ends the run and leaves the earlier files as they were; from
// there the commit completes and the run then ends. Either way ERRORLEVEL
// is 1, and the text folder holds the earlier files or the new ones, never
// some of each, and nothing else.
// At most 50, as the boards' names have two digits (K00 to K99).
constexpr std::size_t kMostCallsOfARun = 50;

const std::vector<HookCase>& break_cases() {
  static const std::vector<HookCase> cases = [] {
    std::vector<HookCase> made;
    for (const bool plain : {false, true}) {
      for (std::size_t call = 1; call <= kMostCallsOfARun; ++call) {
        made.push_back({.name = "Ctrl-C at call " + std::to_string(call) +
                                (plain ? ", /ASC" : ""),
                        .rule = "BREAK,**," + std::to_string(call) + ",",
                        .junk = plain ? " /ASC" : "",
                        .earlier_plain_text = plain});
      }
    }
    return made;
  }();
  return cases;
}

const HookSession& break_session() {
  static const std::unique_ptr<HookSession> once =
      run_hook_session(break_cases(), 'K');
  return *once;
}

TEST(DosHooked, CtrlCAtAnyCallLeavesTheEarlierFilesOrTheNewOnes) {
  VEMO_NEEDS_SESSION(break_session());
  std::size_t kept = 0, committed = 0;
  // For each half of the table, the first call past the run's last.
  std::map<bool, std::size_t> past_the_end;
  for (std::size_t i = 0; i < break_cases().size(); ++i) {
    const HookCase& c = break_cases()[i];
    SCOPED_TRACE(c.name);
    const HookRun& run = break_session().runs[i];
    const fs::path text =
        break_session().dir.path() / "dos/c" / hook_board('K', i) / "TXT";
    std::vector<std::string> files = {"NETADDR1.ANS"};
    if (c.earlier_plain_text) files.push_back("NETADDR1.ASC");
    EXPECT_EQ(entries(text), files);
    const std::size_t call = i % kMostCallsOfARun + 1;
    if (run.log.find(" - Ctrl-C") == std::string::npos) {
      // Past the run's last call: an ordinary run.
      EXPECT_EQ(run.errorlevel, "zero") << run.log;
      past_the_end.try_emplace(c.earlier_plain_text, call);
      continue;
    }
    EXPECT_FALSE(past_the_end.contains(c.earlier_plain_text)) << run.log;
    EXPECT_EQ(run.errorlevel, "one") << run.log;
    std::size_t earlier = 0;
    for (const std::string& file : files) {
      if (read_file(text / file) == kEarlierScreen) ++earlier;
    }
    EXPECT_TRUE(earlier == 0 || earlier == files.size())
        << "the earlier and the new files mixed\n"
        << run.log;
    ++(earlier == 0 ? committed : kept);
  }
  // Both ways out were met, with and without /ASC, and the table reaches
  // past the last call of each kind of run.
  EXPECT_GE(kept, 2u);
  EXPECT_GE(committed, 2u);
  for (const bool plain : {false, true}) {
    ASSERT_TRUE(past_the_end.contains(plain)) << "a run makes more calls";
    std::cout << "      Ctrl-C at each of " << past_the_end[plain] - 1
              << " calls" << (plain ? ", /ASC" : "") << "\n";
  }
}

// The runtime's memcpy, memmove, memset, memcmp and strlen, made of the
// string instructions (a doubleword a step where they can), agree with a
// loop over the bytes for every size and alignment a run's strings come in
// (RTCHECK.EXE).
TEST(DosRuntime, MemoryFunctionsAgreeWithALoopOverTheBytes) {
  struct {
    TemporaryDirectory dir;
    std::string skipped = why_no_dos();
  } run;
  VEMO_NEEDS_SESSION(run);
  const fs::path drives = run.dir.path() / "dos";
  fs::create_directories(drives / "c");
  fs::create_directories(drives / "d");
  fs::copy_file(fs::path(VEMO_DOS_BUILD_DIR) / "RTCHECK.EXE",
                drives / "d/RTCHECK.EXE");
  std::ofstream(drives / "d/RUN.BAT", std::ios::binary)
      << "@ECHO OFF\r\nD:\\RTCHECK.EXE > D:\\RT.OUT\r\n" + after_case("RT");
  ASSERT_EQ(run_dosbox(run.dir.path(), {drives / "c", drives / "d"}), "");
  EXPECT_EQ(errorlevel_in(drives / "d/RT.ERR"), "zero")
      << read_file(drives / "d/RT.OUT");
}

}  // namespace
}  // namespace vemo::testing
