// Faults a real board meets, as one table: every file the run cannot open,
// read or write is named twice, as the board wrote it and as the host path
// it became, with the reason; a fatal one's fixed message follows on the
// last line before the contact block, and a colour file's is followed by
// the defaults. The earlier screen stays byte for byte as it was unless a
// whole new one was written, and no temporary file is left. CI runs as
// root: a refusal is met as another user.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/scratch_mount.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using driver::Fatal;

const std::string kEarlier = "earlier screen";
const std::string kContact = "\n\n\r \xE2\x96\xA0 Contacting";
const std::string kDefaults =
    " Unable to open VEMO colour configuration file - using defaults...";

// A board that knows itself as drive C: CONFIG.RA sends screens to C:\TXT.
struct DosBoard {
  DosBoard() {
    board.dir.write("RA/CONFIG.RA", radata::encode_config("C:\\TXT"));
    board.dir.write("TXT/NETADDR1.ANS", kEarlier);
  }
  std::string host(std::string_view relative) const {
    return board.dir / relative;
  }
  // The same as a fault names it: mapped from drive C:.
  std::string mapped(std::string_view relative) const {
    return host(relative) + " by VEMO_DRIVE_C";
  }
  Board board;
  std::string ra = "C:\\RA";
  std::vector<std::string> options;
};

// What a failed run says of the sample's earlier screen: that it removed
// it, or (kUnable) that it could not, for the reason the write failed.
const std::string kRemoved =
    "Earlier screen removed - C:\\TXT\\NETADDR1.ANS...";
const std::string kUnable = "unable";

// Runs node 1 on the board and expects `status` as a status line: with a
// `fatal` message, just before it, which comes last before the contact
// block; without, just before the colour file's defaults, with a new
// screen. After a fatal message, `earlier` is what is said of the earlier
// screen between the two: kRemoved, and the screen is gone; kUnable, or
// nothing, and it is as it was. The text folder holds nothing else but
// what it held.
void expect_fault(const DosBoard& b, std::optional<long> file_size_limit,
                  const std::string& status, std::optional<Fatal> fatal,
                  std::optional<unsigned> user = std::nullopt,
                  const std::string& earlier = "") {
  auto before = entries(b.host("TXT"));
  if (earlier == kRemoved) std::erase(before, "NETADDR1.ANS");
  std::vector<std::string> args = {"1", "@abc.de"};
  args.insert(args.end(), b.options.begin(), b.options.end());
  const RunResult r =
      run_vemo({args,
                {{"RA", b.ra}, {"VEMO_DRIVE_C", b.board.dir.path().string()}},
                {},
                file_size_limit,
                "",
                user});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(entries(b.host("TXT")), before);
  if (!fatal) {
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "\r\r\n");
    EXPECT_NE(r.err.find(status_line(" " + status) + status_line(kDefaults)),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(b.host("TXT/NETADDR1.ANS")).size(), 1512u);
    return;
  }
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string said = earlier == kUnable
                               ? "Unable to remove earlier screen - " + status
                               : earlier;
  EXPECT_NE(r.err.find(status_line(" " + status) +
                       (said.empty() ? "" : status_line(" " + said)) +
                       fatal_line(*fatal) + kContact),
            std::string::npos)
      << r.err;
  if (fs::is_regular_file(b.host("TXT/NETADDR1.ANS"))) {
    EXPECT_EQ(read_file(b.host("TXT/NETADDR1.ANS")), kEarlier);
  }
}

enum class Needs { kNothing, kOtherUser };

void replace_with_folder(const DosBoard& b, std::string_view relative) {
  fs::remove(b.host(relative));
  fs::create_directories(b.host(std::string(relative) + "/inside"));
}

TEST(Faults, EachNamesTheFileTheHostPathAndTheReason) {
  const bool root = geteuid() == 0;
  const struct {
    std::string what;
    Needs needs;
    // Spoils the board; returns the status line expected (without its
    // leading blank), given the board.
    std::string (*prepare)(DosBoard&);
    std::optional<Fatal> fatal;  // none: a colour file, and the run goes on
    std::optional<long> file_size_limit = std::nullopt;
    // The status line said of the earlier screen (see expect_fault); the
    // board gives it one, so a failure once CONFIG.RA is read removes it.
    std::string earlier = "";
  } cases[] = {
      {"CONFIG.RA missing", Needs::kNothing,
       [](DosBoard& b) {
         fs::remove(b.host("RA/CONFIG.RA"));
         return "C:\\RA\\CONFIG.RA (RA) is " + b.mapped("RA/CONFIG.RA") +
                " - no such file...";
       },
       Fatal::kConfigUnreadable},
      {"the RA folder's parent missing", Needs::kNothing,
       [](DosBoard& b) {
         b.ra = "C:\\BBS\\RA";
         return "C:\\BBS\\RA\\CONFIG.RA (RA) is " +
                b.mapped("BBS/RA/CONFIG.RA") + " - folder " + b.host("BBS") +
                " does not exist...";
       },
       Fatal::kConfigUnreadable},
      {"a batch file saved with DOS line ends", Needs::kNothing,
       [](DosBoard& b) {
         b.ra = "C:\\RA\r";
         return "C:\\RA^M\\CONFIG.RA (RA) is " + b.mapped("RA^M/CONFIG.RA") +
                " - folder " + b.host("RA^M") + " does not exist...";
       },
       Fatal::kConfigUnreadable},
      {"a file on the way", Needs::kNothing,
       [](DosBoard& b) {
         b.ra = "C:\\RA\\USERON.BBS";
         // Run by root, which first learns whose board RA is, RA itself is
         // the file in the folder's place.
         if (geteuid() == 0) {
           return b.host("RA/USERON.BBS") +
                  ", which RA names, is a file of root, not a folder - RA "
                  "names the board's system folder...";
         }
         return "C:\\RA\\USERON.BBS\\CONFIG.RA (RA) is " +
                b.mapped("RA/USERON.BBS/CONFIG.RA") + " - " +
                b.host("RA/USERON.BBS") + " is a file, not a folder...";
       },
       Fatal::kConfigUnreadable},
      {"CONFIG.RA may not be read", Needs::kOtherUser,
       [](DosBoard& b) {
         fs::permissions(b.host("RA/CONFIG.RA"), fs::perms::none);
         return "C:\\RA\\CONFIG.RA (RA) is " + b.mapped("RA/CONFIG.RA") +
                " - permission denied...";
       },
       Fatal::kConfigUnreadable},
      {"CONFIG.RA is a folder", Needs::kNothing,
       [](DosBoard& b) {
         replace_with_folder(b, "RA/CONFIG.RA");
         return "C:\\RA\\CONFIG.RA (RA) is " + b.mapped("RA/CONFIG.RA") +
                " - a folder, not a file...";
       },
       Fatal::kConfigUnreadable},
      {"CONFIG.RA is a link that loops", Needs::kNothing,
       [](DosBoard& b) {
         fs::remove(b.host("RA/CONFIG.RA"));
         fs::create_symlink(b.host("RA/CONFIG.RA"), b.host("RA/CONFIG.RA"));
         return "C:\\RA\\CONFIG.RA (RA) is " + b.mapped("RA/CONFIG.RA") +
                " - symbolic links loop...";
       },
       Fatal::kConfigUnreadable},
      {"USERON.BBS is a folder", Needs::kNothing,
       [](DosBoard& b) {
         replace_with_folder(b, "RA/USERON.BBS");
         return "C:\\RA\\USERON.BBS (RA) is " + b.mapped("RA/USERON.BBS") +
                " - a folder, not a file...";
       },
       Fatal::kUseronUnreadable, std::nullopt, kRemoved},
      {"USERON.BBS fails while being read", Needs::kNothing,
       [](DosBoard& b) {
         // Reading the start of a process's own memory fails with EIO.
         fs::remove(b.host("RA/USERON.BBS"));
         fs::create_symlink("/proc/self/mem", b.host("RA/USERON.BBS"));
         // The path shown is the board's own, not where the link leads.
         return "C:\\RA\\USERON.BBS (RA) is " + b.mapped("RA/USERON.BBS") +
                " - input/output error...";
       },
       Fatal::kUseronUnreadable, std::nullopt, kRemoved},
      {"the text folder missing", Needs::kNothing,
       [](DosBoard& b) {
         b.board.dir.write("RA/CONFIG.RA", radata::encode_config("C:\\NOPE"));
         return "C:\\NOPE\\NETADDR1.ANS (CONFIG.RA's text folder) is " +
                b.mapped("NOPE/NETADDR1.ANS") + " - folder " + b.host("NOPE") +
                " does not exist...";
       },
       Fatal::kScreenUnwritable},
      {"a file on the text folder's way", Needs::kNothing,
       [](DosBoard& b) {
         b.board.dir.write("RA/CONFIG.RA",
                           radata::encode_config("C:\\TXT\\NETADDR1.ANS\\SUB"));
         return "C:\\TXT\\NETADDR1.ANS\\SUB\\NETADDR1.ANS (CONFIG.RA's text "
                "folder) is " +
                b.mapped("TXT/NETADDR1.ANS/SUB/NETADDR1.ANS") + " - " +
                b.host("TXT/NETADDR1.ANS") + " is a file, not a folder...";
       },
       Fatal::kScreenUnwritable},
      {"the screen's name is a folder", Needs::kNothing,
       [](DosBoard& b) {
         replace_with_folder(b, "TXT/NETADDR1.ANS");
         return "C:\\TXT\\NETADDR1.ANS (CONFIG.RA's text folder) is " +
                b.mapped("TXT/NETADDR1.ANS") + " - a folder, not a file...";
       },
       Fatal::kScreenUnwritable},
      {"the text folder may not be written", Needs::kOtherUser,
       [](DosBoard& b) {
         fs::permissions(b.host("TXT"),
                         fs::perms::owner_read | fs::perms::owner_exec |
                             fs::perms::others_read | fs::perms::others_exec);
         return "C:\\TXT\\NETADDR1.ANS (CONFIG.RA's text folder) is " +
                b.mapped("TXT/NETADDR1.ANS") + " - permission denied...";
       },
       Fatal::kScreenUnwritable, std::nullopt, kUnable},
      {"the output drive is not mapped", Needs::kNothing,
       [](DosBoard& b) {
         b.board.dir.write("RA/CONFIG.RA", radata::encode_config("Q:\\TXT"));
         return std::string(
             "CONFIG.RA's text folder names drive Q: (Q:\\TXT\\NETADDR1.ANS), "
             "which is not mapped - set VEMO_DRIVE_Q to its directory on "
             "this machine...");
       },
       Fatal::kScreenUnwritable},
      {"a write that meets the file size limit", Needs::kNothing,
       [](DosBoard& b) {
         return "C:\\TXT\\NETADDR1.ANS (CONFIG.RA's text folder) is " +
                b.mapped("TXT/NETADDR1.ANS") +
                " - the file size limit was reached...";
       },
       Fatal::kScreenUnwritable, 1000, kRemoved},
      {"a colour file's name with a CR", Needs::kNothing,
       [](DosBoard& b) {
         b.options = {"/CC:\\RA\\VEMO.COL\r"};
         return "C:\\RA\\VEMO.COL^M (/C) is " + b.mapped("RA/VEMO.COL^M") +
                " - no such file...";
       },
       std::nullopt},
      {"the colour file is a folder", Needs::kNothing,
       [](DosBoard& b) {
         b.options = {"/CC:\\VEMO.COL"};
         b.board.dir.make_directory("VEMO.COL");
         return "C:\\VEMO.COL (/C) is " + b.mapped("VEMO.COL") +
                " - a folder, not a file...";
       },
       std::nullopt},
      {"the colour file's drive is not mapped", Needs::kNothing,
       [](DosBoard& b) {
         b.options = {"/CR:\\VEMO.COL"};
         return std::string(
             "/C names drive R: (R:\\VEMO.COL), which is not "
             "mapped - set VEMO_DRIVE_R to its directory on this machine...");
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DosBoard b;
    const std::string expected = c.prepare(b);
    std::optional<unsigned> user;
    // Root may open anything, so a refusal needs another user, who in turn
    // needs a way into the board.
    if (c.needs == Needs::kOtherUser && root) {
      fs::permissions(b.board.dir.path(), fs::perms::others_exec,
                      fs::perm_options::add);
      user = kNobody;
    }
    expect_fault(b, c.file_size_limit, expected, c.fatal, user, c.earlier);
  }
}

// Faults of a file system of its own: a disk that fills up while the
// screen is written, and one mounted read-only.
TEST(Faults, OfAFileSystemOfItsOwn) {
  {
    SCOPED_TRACE("no space left");
    DosBoard b;
    const ScratchMount disk(b.host("TXT"), "size=8k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    // The earlier screen and a filler take both pages the disk has.
    b.board.dir.write("TXT/NETADDR1.ANS", kEarlier);
    b.board.dir.write("TXT/FILLER", std::string(4096, 'x'));
    expect_fault(b, {},
                 "C:\\TXT\\NETADDR1.ANS (CONFIG.RA's text folder) is " +
                     b.mapped("TXT/NETADDR1.ANS") +
                     " - no space left on the disk...",
                 Fatal::kScreenUnwritable, std::nullopt, kRemoved);
  }
  {
    SCOPED_TRACE("read-only");
    DosBoard b;
    const ScratchMount disk(b.host("TXT"), "size=64k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    b.board.dir.write("TXT/NETADDR1.ANS", kEarlier);
    ASSERT_TRUE(disk.make_read_only());
    expect_fault(b, {},
                 "C:\\TXT\\NETADDR1.ANS (CONFIG.RA's text folder) is " +
                     b.mapped("TXT/NETADDR1.ANS") +
                     " - the file system is read-only...",
                 Fatal::kScreenUnwritable, std::nullopt, kUnable);
  }
}

// Started with its standard streams closed, neither program lets a board
// file or a screen take their numbers: the screen holds the screen alone,
// not the console's text or the closing line break.
TEST(Faults, ClosedStandardStreamsTakeNoFile) {
  for (const std::string binary : {VEMO_BINARY, VEMO_WATCH_BINARY}) {
    SCOPED_TRACE(binary);
    const Board board;
    const bool watcher = binary == VEMO_WATCH_BINARY;
    ExecVectors vectors(watcher ? std::vector<std::string>{"@abc.de"}
                                : std::vector<std::string>{"1", "@abc.de"},
                        board.environment(), binary);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int fd = 0; fd <= 2; ++fd) close(fd);
      execve(vectors.argv()[0], vectors.argv(), vectors.envp());
      _exit(127);
    }
    const std::string screen = board.dir / "TXT/NETADDR1.ANS";
    int status = 0;
    if (watcher) {
      for (int i = 0; i < 5000 && read_file(screen).size() < 1512; ++i) {
        usleep(2000);
      }
      kill(child, SIGTERM);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(screen).size(), 1512u);
    EXPECT_EQ(
        read_file(board.dir / "RA/USERON.BBS"),
        radata::encode_useron({{"John Smith", "Jaws"}, {"Ann Lee", "Spark"}}));
  }
}

}  // namespace
}  // namespace vemo::testing
