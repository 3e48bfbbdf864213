// Run by root on a board of an ordinary user, vemo and vemo-watch act with
// that user's rights: what the board's user plants among its files (a link
// to a root-only file or folder, a link to a setuid program, a FIFO, a
// device, a path that climbs out of its drive) gains nothing, and nothing
// hangs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/board_user.h"
#include "tests/watcher.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using driver::Fatal;

struct Attack {
  std::string what;
  std::function<void(const UserBoard&)> plant;
  // Where and why, as vemo's status line and the watcher's log give it.
  std::function<std::string(const UserBoard&)> reason;
  // vemo's fixed message; none where the run goes on (a colour file, a
  // screen's name).
  std::optional<Fatal> fatal = std::nullopt;
  bool with_colour_file = false;
  bool on_drive_c = false;  // RA=C:\RA, with C: the board's folder
};

std::string denied(const UserBoard&) { return "permission denied for nobody"; }

const std::vector<Attack>& attacks() {
  static const std::vector<Attack> all = {
      {"USERON.BBS a link to a root-only file",
       [](const UserBoard& b) {
         b.plant_link("RA/USERON.BBS", b.base / "secret");
       },
       denied, Fatal::kUseronUnreadable},
      {"CONFIG.RA a link to a root-only file",
       [](const UserBoard& b) {
         b.plant_link("RA/CONFIG.RA", b.base / "secret");
       },
       denied, Fatal::kConfigUnreadable},
      {"the colour file a link to a root-only file",
       [](const UserBoard& b) {
         b.plant_link("RA/VEMO.COL", b.base / "secret");
       },
       denied, std::nullopt, true},
      {"the text folder a link to a root-only folder",
       [](const UserBoard& b) { b.plant_link("TXT", b.base / "vault"); },
       denied, Fatal::kScreenUnwritable},
      {"CONFIG.RA naming a root-only folder",
       [](const UserBoard& b) {
         b.write("RA/CONFIG.RA", radata::encode_config(b.base / "vault"));
       },
       denied, Fatal::kScreenUnwritable},
      {"a text folder that climbs out of its drive",
       [](const UserBoard& b) {
         b.write("RA/CONFIG.RA", radata::encode_config("C:\\..\\..\\vault"));
       },
       [](const UserBoard& b) {
         return "folder " + b.board("vault") + " does not exist";
       },
       Fatal::kScreenUnwritable, false, true},
      {"the screen's name a link to a file of root's",
       [](const UserBoard& b) {
         b.plant_link("TXT/NETADDR1.ANS", b.base / "plain");
       },
       nullptr},
      {"the screen's name a link to a setuid program",
       [](const UserBoard& b) {
         b.plant_link("TXT/NETADDR1.ANS", b.base / "setuid");
       },
       nullptr},
      {"USERON.BBS a FIFO",
       [](const UserBoard& b) { b.plant_fifo("RA/USERON.BBS"); },
       [](const UserBoard&) { return "a FIFO, not a file"; },
       Fatal::kUseronUnreadable},
      {"CONFIG.RA a FIFO",
       [](const UserBoard& b) { b.plant_fifo("RA/CONFIG.RA"); },
       [](const UserBoard&) { return "a FIFO, not a file"; },
       Fatal::kConfigUnreadable},
      {"the colour file a FIFO",
       [](const UserBoard& b) { b.plant_fifo("RA/VEMO.COL"); },
       [](const UserBoard&) { return "a FIFO, not a file"; }, std::nullopt,
       true},
      {"USERON.BBS a link to /dev/zero",
       [](const UserBoard& b) { b.plant_link("RA/USERON.BBS", "/dev/zero"); },
       [](const UserBoard&) { return "a device, not a file"; },
       Fatal::kUseronUnreadable},
      {"CONFIG.RA a link to /dev/zero",
       [](const UserBoard& b) { b.plant_link("RA/CONFIG.RA", "/dev/zero"); },
       [](const UserBoard&) { return "a device, not a file"; },
       Fatal::kConfigUnreadable},
      {"the colour file a link to /dev/zero",
       [](const UserBoard& b) { b.plant_link("RA/VEMO.COL", "/dev/zero"); },
       [](const UserBoard&) { return "a device, not a file"; }, std::nullopt,
       true},
  };
  return all;
}

std::map<std::string, std::string> environment_for(const UserBoard& b,
                                                   const Attack& attack) {
  if (!attack.on_drive_c) return b.environment();
  return {{"RA", "C:\\RA"}, {"VEMO_DRIVE_C", b.board()}};
}

std::vector<std::string> args_for(const UserBoard& b, const Attack& attack,
                                  std::vector<std::string> args) {
  if (attack.with_colour_file) args.push_back("/C" + b.board("RA/VEMO.COL"));
  return args;
}

// What must hold after any attack, whichever program met it.
void expect_nothing_reached(const UserBoard& b,
                            const std::map<std::string, std::string>& before,
                            const std::string& console) {
  EXPECT_EQ(console.find(kRootSecret), std::string::npos) << console;
  EXPECT_EQ(b.everything_in_the_board().find(kRootSecret), std::string::npos);
  EXPECT_EQ(b.outside(), before);
  if (!fs::is_directory(fs::symlink_status(b.board("TXT")))) return;
  for (const auto& entry : fs::directory_iterator(b.board("TXT"))) {
    struct stat info {};
    ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
    if (!S_ISREG(info.st_mode)) continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(info.st_mode & 07111, 0u) << std::oct << info.st_mode;
    EXPECT_EQ(info.st_uid, UserBoard::kUser);
  }
}

// Runs `meet` on a new board of the board user for each attack, planted,
// with what stood outside the board before.
void for_each_attack(
    const std::function<void(const Attack&, const UserBoard&,
                             const std::map<std::string, std::string>&)>&
        meet) {
  for (const Attack& attack : attacks()) {
    SCOPED_TRACE(attack.what);
    const UserBoard b;
    attack.plant(b);
    meet(attack, b, b.outside());
  }
}

TEST(AsRoot, VemoReachesNoFurtherThanTheBoardsUser) {
  VEMO_NEEDS_BOARD_USER();
  for_each_attack([](const Attack& attack, const UserBoard& b,
                     const std::map<std::string, std::string>& before) {
    const RunResult r = run_vemo({args_for(b, attack, {"1", "@abc.de"}),
                                  environment_for(b, attack),
                                  {},
                                  {}});
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
    EXPECT_EQ(r.exit_status, attack.fatal ? 1 : 0) << r.err;
    if (attack.reason) {
      EXPECT_NE(r.err.find(" - " + attack.reason(b) + "..."), std::string::npos)
          << r.err;
    }
    if (attack.fatal) {
      EXPECT_NE(r.err.find(fatal_line(*attack.fatal)), std::string::npos)
          << r.err;
    } else {
      // The screen is written, as a new plain file of the board's user.
      EXPECT_TRUE(
          fs::is_regular_file(fs::symlink_status(b.board("TXT/NETADDR1.ANS"))));
      EXPECT_NE(
          read_file(b.board("TXT/NETADDR1.ANS")).find("john.smith@abc.de"),
          std::string::npos);
    }
    expect_nothing_reached(b, before, r.err);
  });
}

TEST(AsRoot, TheWatcherReachesNoFurtherAndStillAnswersSigterm) {
  VEMO_NEEDS_BOARD_USER();
  for_each_attack([](const Attack& attack, const UserBoard& b,
                     const std::map<std::string, std::string>& before) {
    Watcher watcher(args_for(b, attack, {"@abc.de"}),
                    environment_for(b, attack));
    const std::string expected =
        attack.reason ? " - " + attack.reason(b) + "..." : " - ";
    EXPECT_TRUE(eventually([&] {
      return watcher.log().find(expected) != std::string::npos &&
             (attack.fatal || fs::is_regular_file(fs::symlink_status(
                                  b.board("TXT/NETADDR1.ANS"))));
    })) << watcher.log();
    EXPECT_TRUE(watcher.running()) << watcher.log();
    EXPECT_NE(watcher.log().find("acting as nobody (uid 65534"),
              std::string::npos)
        << watcher.log();
    EXPECT_EQ(watcher.stop(SIGTERM), 0) << watcher.log();
    expect_nothing_reached(b, before, watcher.log());
  });
}

// A FIFO is refused at once, and the next change is tried again: the board
// putting its real file back is served.
TEST(AsRoot, TheWatcherTriesAgainOnceAFifoIsGone) {
  VEMO_NEEDS_BOARD_USER();
  const UserBoard b;
  b.plant_fifo("RA/USERON.BBS");
  Watcher watcher({"@abc.de"}, b.environment());
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find("a FIFO, not a file") != std::string::npos;
  })) << watcher.log();
  b.write("RA/USERON.BBS", radata::encode_useron({{"Back Again", ""}}));
  ASSERT_TRUE(eventually([&] {
    return read_file(b.board("TXT/NETADDR1.ANS")).find("back.again@abc.de") !=
           std::string::npos;
  })) << watcher.log();
  EXPECT_EQ(watcher.stop(SIGTERM), 0);
}

// Hands the link at `link` (in the board, root's so far) to nobody and
// expects the run as root to refuse it, with `fatal`'s message.
void expect_refused_once_nobodys(const Board& board, const std::string& link,
                                 Fatal fatal) {
  ASSERT_EQ(lchown((board.dir / link).c_str(), kNobody, kNobody), 0);
  const RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(" - " + (board.dir / link) +
                       " is a symbolic link of nobody, which root does not "
                       "follow - start as nobody, or give it to root..."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(fatal_line(fatal)), std::string::npos);
}

// Where the board's folder is root's, root keeps its rights, and follows
// only links of its own: one the board's user made is refused, as the
// kernel's protected_symlinks refuses it in a shared folder.
TEST(AsRoot, OnARootBoardOnlyRootsLinksAreFollowed) {
  VEMO_NEEDS_BOARD_USER();
  const Board board;
  board.dir.write("ELSEWHERE/USERON.BBS",
                  radata::encode_useron({{"Linked User", ""}}));
  fs::remove(board.dir / "RA/USERON.BBS");
  fs::create_symlink(board.dir / "ELSEWHERE/USERON.BBS",
                     board.dir / "RA/USERON.BBS");
  RunResult r = board.run({"1", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(
      read_file(board.dir / "TXT/NETADDR1.ANS").find("linked.user@abc.de"),
      std::string::npos);

  expect_refused_once_nobodys(board, "RA/USERON.BBS", Fatal::kUseronUnreadable);

  Watcher watcher({"@abc.de"}, board.environment());
  EXPECT_TRUE(eventually([&] {
    return watcher.log().find("which root does not follow") !=
           std::string::npos;
  })) << watcher.log();
  EXPECT_NE(watcher.log().find("acting as root"), std::string::npos);
  EXPECT_EQ(watcher.stop(SIGTERM), 0);
}

// The same for a link on the way to the files rather than at their name:
// the board's system folder itself a link.
TEST(AsRoot, OnARootBoardAFolderLinkOfAnotherUserIsRefused) {
  VEMO_NEEDS_BOARD_USER();
  const Board board;
  fs::rename(board.dir / "RA", board.dir / "REAL");
  fs::create_symlink(board.dir / "REAL", board.dir / "RA");
  RunResult r = board.run({"1", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;

  expect_refused_once_nobodys(board, "RA", Fatal::kConfigUnreadable);
}

// Where the board's folder is root's, root keeps its rights only over
// root's own files: anything of another user that it would read or write
// is refused, naming the owner and what to do.
TEST(AsRoot, OnARootBoardOnlyRootsFilesAreUsed) {
  VEMO_NEEDS_BOARD_USER();
  const struct {
    std::string given;
    std::optional<Fatal> fatal;
  } cases[] = {
      {"RA/CONFIG.RA", Fatal::kConfigUnreadable},
      {"RA/USERON.BBS", Fatal::kUseronUnreadable},
      {"RA/VEMO.COL", std::nullopt},
      {"TXT", Fatal::kScreenUnwritable},
      {"TXT/NETADDR1.ANS", Fatal::kScreenUnwritable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const Board board;
    board.dir.write("RA/VEMO.COL", "BANNER                   2     4     1\n");
    board.dir.write("TXT/NETADDR1.ANS", "old screen");
    ASSERT_EQ(lchown((board.dir / c.given).c_str(), kNobody, kNobody), 0);
    const RunResult r =
        board.run({"1", "@abc.de", "/C" + board.dir / "RA/VEMO.COL"});
    EXPECT_EQ(r.exit_status, c.fatal ? 1 : 0) << r.err;
    EXPECT_NE(r.err.find(" - " + (board.dir / c.given) +
                         " belongs to nobody, and root uses only its own "
                         "files on a board of root's - start as nobody, or "
                         "give it to root..."),
              std::string::npos)
        << r.err;
    if (c.fatal) {
      EXPECT_NE(r.err.find(fatal_line(*c.fatal)), std::string::npos) << r.err;
    }
  }
}

// A board file that a warm watcher keeps while it is unchanged is read
// again once its rights change: made unreadable to the board's user, it is
// refused as at a start, rather than used as it was read before.
TEST(AsRoot, AWarmWatcherSeesABoardFileMadeUnreadable) {
  VEMO_NEEDS_BOARD_USER();
  for (const char* given : {"RA/CONFIG.RA", "RA/VEMO.COL"}) {
    SCOPED_TRACE(given);
    const UserBoard b;
    b.write("RA/VEMO.COL", "BANNER                   2     4     1\n");
    ASSERT_EQ(lchown(b.board("RA/VEMO.COL").c_str(), kNobody, kNobody), 0);
    // Written long ago, so that an unchanged stamp is trusted.
    for (const char* file : {"RA/CONFIG.RA", "RA/VEMO.COL"}) {
      fs::last_write_time(b.board(file), fs::file_time_type::clock::now() -
                                             std::chrono::hours(1));
    }
    Watcher watcher({"@abc.de", "/C" + b.board("RA/VEMO.COL")},
                    {{"RA", b.board("RA")}});
    ASSERT_TRUE(eventually([&] {
      return fs::exists(b.board("TXT/NETADDR1.ANS"));
    })) << watcher.log();
    ASSERT_EQ(chmod(b.board(given).c_str(), 0), 0);
    EXPECT_TRUE(eventually([&] {
      return watcher.log().find(b.board(given) +
                                " - permission denied for nobody") !=
             std::string::npos;
    })) << watcher.log();
    EXPECT_EQ(watcher.stop(SIGTERM), 0) << watcher.log();
  }
}

// Started while RA is root's link to a folder of root's, the watcher keeps
// root's rights; once the board's user has their own folder at RA again,
// it cannot take that user on, and ends so that it is started anew.
TEST(AsRoot, TheWatcherEndsWhenTheBoardsFolderChangesHands) {
  VEMO_NEEDS_BOARD_USER();
  const UserBoard b;
  b.base.make_directory("rootra");
  b.base.make_directory("roottxt");
  b.base.write("rootra/CONFIG.RA", radata::encode_config(b.base / "roottxt"));
  b.base.write("rootra/USERON.BBS",
               radata::encode_useron({{"Root Caller", ""}}));
  fs::create_directory_symlink(b.base / "rootra", b.base / "RA");
  Watcher watcher({"@abc.de"}, {{"RA", b.base / "RA"}});
  ASSERT_TRUE(eventually([&] {
    return read_file(b.base / "roottxt/NETADDR1.ANS")
               .find("root.caller@abc.de") != std::string::npos;
  })) << watcher.log();
  EXPECT_NE(watcher.log().find("acting as root"), std::string::npos);

  ASSERT_EQ(renameat2(AT_FDCWD, (b.base / "RA").c_str(), AT_FDCWD,
                      b.board("RA").c_str(), RENAME_EXCHANGE),
            0);
  EXPECT_TRUE(eventually([&] { return !watcher.running(); })) << watcher.log();
  EXPECT_EQ(watcher.stop(SIGTERM), 1) << watcher.log();
  EXPECT_NE(watcher.log().find(b.base / "RA" +
                               " belongs to nobody now, no longer to root"),
            std::string::npos)
      << watcher.log();
  EXPECT_FALSE(fs::exists(b.board("TXT/NETADDR1.ANS")));
}

// The same two folders above RA: a tree of another user's put in the
// place of root's board's ends the root watcher, which may choose whose
// rights to use only once.
TEST(AsRoot, TheWatcherEndsWhenAFolderAboveRaChangesHands) {
  VEMO_NEEDS_BOARD_USER();
  const UserBoard b;
  for (const char* tree : {"one", "other"}) {
    b.base.make_directory(std::string(tree) + "/two/TXT");
    b.base.write(std::string(tree) + "/two/RA/CONFIG.RA",
                 radata::encode_config(b.base / "one/two/TXT"));
    b.base.write(std::string(tree) + "/two/RA/USERON.BBS",
                 radata::encode_useron({{"Root Caller", ""}}));
  }
  for (const auto& entry : fs::recursive_directory_iterator(b.base / "other")) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(lchown((b.base / "other").c_str(), kNobody, kNobody), 0);
  Watcher watcher({"@abc.de"}, {{"RA", b.base / "one/two/RA"}});
  ASSERT_TRUE(eventually([&] {
    return fs::exists(b.base / "one/two/TXT/NETADDR1.ANS");
  })) << watcher.log();
  EXPECT_NE(watcher.log().find("acting as root"), std::string::npos);
  ASSERT_EQ(renameat2(AT_FDCWD, (b.base / "one").c_str(), AT_FDCWD,
                      (b.base / "other").c_str(), RENAME_EXCHANGE),
            0);
  EXPECT_TRUE(eventually([&] { return !watcher.running(); })) << watcher.log();
  EXPECT_EQ(watcher.stop(SIGTERM), 1) << watcher.log();
  EXPECT_NE(watcher.log().find(b.base / "one/two/RA" +
                               " belongs to nobody now, no longer to root"),
            std::string::npos)
      << watcher.log();
}

// Nothing a warm watcher walked before is trusted again: the board's
// folder handed to another user in place, or replaced by another user's
// link to it, ends the watcher with why, as at a start.
TEST(AsRoot, AWarmWatcherEndsWhenTheBoardsFolderIsNoLongerRoots) {
  VEMO_NEEDS_BOARD_USER();
  const struct {
    const char* what;
    std::function<void(const Board&)> change;
    std::string logged;
  } cases[] = {
      {"handed over",
       [](const Board& board) {
         ASSERT_EQ(chown((board.dir / "RA").c_str(), kNobody, kNobody), 0);
       },
       " belongs to nobody now, no longer to root"},
      {"replaced by a link",
       [](const Board& board) {
         fs::create_directory_symlink(board.dir / "REAL", board.dir / "NEW");
         ASSERT_EQ(lchown((board.dir / "NEW").c_str(), kNobody, kNobody), 0);
         fs::rename(board.dir / "RA", board.dir / "REAL");
         fs::rename(board.dir / "NEW", board.dir / "RA");
       },
       " is a symbolic link of nobody, which root does not follow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    Watcher watcher({"@abc.de"}, board.environment());
    ASSERT_TRUE(eventually([&] {
      return fs::exists(board.dir / "TXT/NETADDR1.ANS");
    })) << watcher.log();
    c.change(board);
    EXPECT_TRUE(eventually([&] { return !watcher.running(); }))
        << watcher.log();
    EXPECT_EQ(watcher.stop(SIGTERM), 1) << watcher.log();
    EXPECT_NE(watcher.log().find(board.dir / "RA" + c.logged),
              std::string::npos)
        << watcher.log();
  }
}

// A board of its user's under a folder of root's alone: root opens the
// board's folder before it takes that user on, and the watcher reads and
// watches the board through that folder, as the one-shot run does.
TEST(AsRoot, TheWatcherServesABoardUnderAFolderOfRootsAlone) {
  VEMO_NEEDS_BOARD_USER();
  const UserBoard b;
  const std::string board = b.base / "vault/board";
  fs::rename(b.board(), board);
  // Its text folder inside RA: the user reaches nothing else there.
  fs::rename(board + "/TXT", board + "/RA/TXT");
  b.base.write("vault/board/RA/CONFIG.RA",
               radata::encode_config(board + "/RA/TXT"));
  ASSERT_EQ(lchown((board + "/RA/CONFIG.RA").c_str(), kNobody, kNobody), 0);
  const std::map<std::string, std::string> environment = {
      {"RA", board + "/RA"}};
  const RunResult once = run_vemo({{"1", "@abc.de"}, environment, {}, {}});
  ASSERT_EQ(once.exit_status, 0) << once.err;
  fs::remove(board + "/RA/TXT/NETADDR1.ANS");

  Watcher watcher({"@abc.de"}, environment);
  ASSERT_TRUE(eventually([&] {
    return read_file(board + "/RA/TXT/NETADDR1.ANS")
               .find("john.smith@abc.de") != std::string::npos;
  })) << watcher.log();
  std::fstream useron(board + "/RA/USERON.BBS",
                      std::ios::in | std::ios::out | std::ios::binary);
  const std::string record = radata::encode_useron({{"Zed Ray", ""}});
  useron.write(record.data(), static_cast<std::streamsize>(record.size()));
  useron.close();
  EXPECT_TRUE(eventually([&] {
    return read_file(board + "/RA/TXT/NETADDR1.ANS").find("zed.ray@abc.de") !=
           std::string::npos;
  })) << watcher.log();
  // Its lock on the text folder is reached the same way: a second watcher
  // of the board is refused.
  EXPECT_EQ(watcher.log().find("cannot lock"), std::string::npos)
      << watcher.log();
  Watcher second({"@abc.de"}, environment);
  EXPECT_TRUE(eventually([&] { return !second.running(); })) << second.log();
  EXPECT_EQ(second.stop(SIGTERM), 1) << second.log();
  EXPECT_NE(second.log().find("another vemo-watch"), std::string::npos)
      << second.log();
  EXPECT_EQ(watcher.stop(SIGTERM), 0) << watcher.log();
}

// RA a link that the sysop points at another folder of the same user's:
// the screens follow at once, without a reload.
TEST(AsRoot, TheWatcherFollowsRaRepointed) {
  VEMO_NEEDS_BOARD_USER();
  const UserBoard b;
  b.write("TXT2/KEEP", "");
  b.write("RA2/CONFIG.RA", radata::encode_config(b.board("TXT2")));
  b.write("RA2/USERON.BBS", radata::encode_useron({{"Second Board", ""}}));
  for (const char* folder : {"TXT2", "RA2"}) {
    ASSERT_EQ(lchown(b.board(folder).c_str(), kNobody, kNobody), 0);
  }
  // Root's link, in a folder of root's: in the board user's folder root
  // would follow nothing of another user's, its own included.
  const std::string link = b.base / "LINK";
  fs::create_directory_symlink(b.board("RA"), link);
  Watcher watcher({"@abc.de"}, {{"RA", link}});
  ASSERT_TRUE(eventually([&] {
    return read_file(b.board("TXT/NETADDR1.ANS")).find("john.smith@abc.de") !=
           std::string::npos;
  })) << watcher.log();

  fs::create_directory_symlink(b.board("RA2"), link + ".NEW");
  fs::rename(link + ".NEW", link);
  EXPECT_TRUE(eventually([&] {
    return read_file(b.board("TXT2/NETADDR1.ANS"))
               .find("second.board@abc.de") != std::string::npos;
  })) << watcher.log();
  EXPECT_TRUE(watcher.running()) << watcher.log();
  EXPECT_EQ(watcher.stop(SIGTERM), 0) << watcher.log();
}

}  // namespace
}  // namespace vemo::testing
