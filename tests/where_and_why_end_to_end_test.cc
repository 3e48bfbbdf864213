// Every file the run cannot open, read or write is named twice, as the
// board wrote it and as the host path it became, with the reason; the
// fixed message follows on the last line before the contact block, the
// earlier screen stays as it was, and no temporary file is left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "radata/board_failure.h"
#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/scratch_mount.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using radata::Fatal;

const std::string kEarlier = "earlier screen";
const std::string kContact = "\n\n\r \xE2\x96\xA0 Contacting";

// A board that knows itself as drive C: CONFIG.RA sends screens to C:\TXT.
struct DosBoard {
  DosBoard() {
    board.dir.write("RA/CONFIG.RA", radata::encode_config("C:\\TXT"));
    board.dir.write("TXT/NETADDR1.ANS", kEarlier);
  }
  std::string host(std::string_view relative) const {
    return board.dir / relative;
  }
  Board board;
  std::string ra = "C:\\RA";
};

// Runs node 1 on the board and expects `status` as the status line just
// before the fixed message of `index`, which comes last before the contact
// block, with the earlier screen and the text folder as they were.
void expect_fault(const DosBoard& b, std::optional<long> file_size_limit,
                  const std::string& status, Fatal index,
                  std::optional<unsigned> user = std::nullopt) {
  const auto before = entries(b.host("TXT"));
  const RunResult r =
      run_vemo({{"1", "@abc.de"},
                {{"RA", b.ra}, {"VEMO_DRIVE_C", b.board.dir.path().string()}},
                {},
                file_size_limit,
                "",
                user});
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(
      r.err.find(status_line(" " + status) + fatal_line(index) + kContact),
      std::string::npos)
      << r.err;
  EXPECT_EQ(entries(b.host("TXT")), before);
  if (fs::is_regular_file(b.host("TXT/NETADDR1.ANS"))) {
    EXPECT_EQ(read_file(b.host("TXT/NETADDR1.ANS")), kEarlier);
  }
}

enum class Needs { kNothing, kOtherUser };

TEST(WhereAndWhy, EachFaultNamesTheFileTheHostPathAndTheReason) {
  const bool root = geteuid() == 0;
  const struct {
    std::string what;
    Needs needs;
    // Spoils the board; returns the status line expected (without its
    // leading blank), given the board.
    std::string (*prepare)(DosBoard&);
    Fatal fatal;
  } cases[] = {
      {"CONFIG.RA missing", Needs::kNothing,
       [](DosBoard& b) {
         fs::remove(b.host("RA/CONFIG.RA"));
         return "C:\\RA\\CONFIG.RA is " + b.host("RA/CONFIG.RA") +
                " - no such file...";
       },
       Fatal::kConfigUnreadable},
      {"the RA folder's parent missing", Needs::kNothing,
       [](DosBoard& b) {
         b.ra = "C:\\BBS\\RA";
         return "C:\\BBS\\RA\\CONFIG.RA is " + b.host("BBS/RA/CONFIG.RA") +
                " - folder " + b.host("BBS") + " does not exist...";
       },
       Fatal::kConfigUnreadable},
      {"a batch file saved with DOS line ends", Needs::kNothing,
       [](DosBoard& b) {
         b.ra = "C:\\RA\r";
         return "C:\\RA^M\\CONFIG.RA is " + b.host("RA^M/CONFIG.RA") +
                " - folder " + b.host("RA^M") + " does not exist...";
       },
       Fatal::kConfigUnreadable},
      {"a file on the way", Needs::kNothing,
       [](DosBoard& b) {
         b.ra = "C:\\RA\\USERON.BBS";
         return "C:\\RA\\USERON.BBS\\CONFIG.RA is " +
                b.host("RA/USERON.BBS/CONFIG.RA") + " - " +
                b.host("RA/USERON.BBS") + " is a file, not a folder...";
       },
       Fatal::kConfigUnreadable},
      {"CONFIG.RA may not be read", Needs::kOtherUser,
       [](DosBoard& b) {
         fs::permissions(b.host("RA/CONFIG.RA"), fs::perms::none);
         return "C:\\RA\\CONFIG.RA is " + b.host("RA/CONFIG.RA") +
                " - permission denied...";
       },
       Fatal::kConfigUnreadable},
      {"USERON.BBS is a folder", Needs::kNothing,
       [](DosBoard& b) {
         fs::remove(b.host("RA/USERON.BBS"));
         fs::create_directory(b.host("RA/USERON.BBS"));
         return "C:\\RA\\USERON.BBS is " + b.host("RA/USERON.BBS") +
                " - a folder, not a file...";
       },
       Fatal::kUseronUnreadable},
      {"the text folder missing", Needs::kNothing,
       [](DosBoard& b) {
         b.board.dir.write("RA/CONFIG.RA", radata::encode_config("C:\\NOPE"));
         return "C:\\NOPE\\NETADDR1.ANS is " + b.host("NOPE/NETADDR1.ANS") +
                " - folder " + b.host("NOPE") + " does not exist...";
       },
       Fatal::kScreenUnwritable},
      {"the screen's name is a folder", Needs::kNothing,
       [](DosBoard& b) {
         fs::remove(b.host("TXT/NETADDR1.ANS"));
         fs::create_directory(b.host("TXT/NETADDR1.ANS"));
         return "C:\\TXT\\NETADDR1.ANS is " + b.host("TXT/NETADDR1.ANS") +
                " - a folder, not a file...";
       },
       Fatal::kScreenUnwritable},
      {"the text folder may not be written", Needs::kOtherUser,
       [](DosBoard& b) {
         fs::permissions(b.host("TXT"),
                         fs::perms::owner_read | fs::perms::owner_exec |
                             fs::perms::others_read | fs::perms::others_exec);
         return "C:\\TXT\\NETADDR1.ANS is " + b.host("TXT/NETADDR1.ANS") +
                " - permission denied...";
       },
       Fatal::kScreenUnwritable},
      {"the output drive is not mapped", Needs::kNothing,
       [](DosBoard& b) {
         b.board.dir.write("RA/CONFIG.RA", radata::encode_config("Q:\\TXT"));
         return std::string(
             "Drive Q: is not mapped - set VEMO_DRIVE_Q to its directory on "
             "this machine...");
       },
       Fatal::kScreenUnwritable},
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
    expect_fault(b, {}, expected, c.fatal, user);
  }
}

// Faults of a file system of its own: a disk that fills up while the
// screen is written, one mounted read-only, and the process's file size
// limit.
TEST(WhereAndWhy, FaultsWhileTheScreenIsWritten) {
  {
    SCOPED_TRACE("no space left");
    DosBoard b;
    const ScratchMount disk(b.host("TXT"), "size=8k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    // The earlier screen and a filler take both pages the disk has.
    b.board.dir.write("TXT/NETADDR1.ANS", kEarlier);
    b.board.dir.write("TXT/FILLER", std::string(4096, 'x'));
    expect_fault(b, {},
                 "C:\\TXT\\NETADDR1.ANS is " + b.host("TXT/NETADDR1.ANS") +
                     " - no space left on the disk...",
                 Fatal::kScreenUnwritable);
  }
  {
    SCOPED_TRACE("read-only");
    DosBoard b;
    const ScratchMount disk(b.host("TXT"), "size=64k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    b.board.dir.write("TXT/NETADDR1.ANS", kEarlier);
    ASSERT_TRUE(disk.make_read_only());
    expect_fault(b, {},
                 "C:\\TXT\\NETADDR1.ANS is " + b.host("TXT/NETADDR1.ANS") +
                     " - the file system is read-only...",
                 Fatal::kScreenUnwritable);
  }
  {
    SCOPED_TRACE("file size limit");
    DosBoard b;
    expect_fault(b, 1000,
                 "C:\\TXT\\NETADDR1.ANS is " + b.host("TXT/NETADDR1.ANS") +
                     " - the file size limit was reached...",
                 Fatal::kScreenUnwritable);
  }
}

// The colour file is no reason to stop: where and why, then the defaults.
TEST(WhereAndWhy, AColourFileThatCannotBeOpenedIsNamedToo) {
  DosBoard b;
  const RunResult r =
      run_vemo({{"1", "@abc.de", "/CC:\\RA\\VEMO.COL\r"},
                {{"RA", b.ra}, {"VEMO_DRIVE_C", b.board.dir.path().string()}},
                {},
                {}});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(
      r.err.find(status_line(" C:\\RA\\VEMO.COL^M is " +
                             b.host("RA/VEMO.COL^M") + " - no such file...") +
                 status_line(" Unable to open VEMO colour configuration "
                             "file - using defaults...")),
      std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(b.host("TXT/NETADDR1.ANS")).size(), 1512u);
}

}  // namespace
}  // namespace vemo::testing
