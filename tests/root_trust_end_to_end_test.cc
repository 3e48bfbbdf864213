// What root trusts before it takes on a user or keeps its own rights: the
// board's system folder must be a folder, reached without passing from a
// folder of one user to something of another's; and where root keeps its
// rights, nobody else may be able to change a folder on the way, and a
// file it reads must have one link. A third user's files stand for what
// the board's user must not reach.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "driver/fatal.h"
#include "tests/access_list.h"
#include "tests/board.h"
#include "tests/board_user.h"
#include "tests/watcher.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using driver::Fatal;

// The third user: neither root nor the board's.
constexpr unsigned kThirdUser = 1;

std::string third_user_unavailable() {
  if (std::string why = board_user_unavailable(); !why.empty()) return why;
  if (read_file("/etc/passwd").find("daemon:x:1:1:") == std::string::npos) {
    return "needs the user daemon (uid 1) in /etc/passwd";
  }
  return "";
}

#define VEMO_NEEDS_THIRD_USER() VEMO_SKIP_WHERE(third_user_unavailable())

void give(const std::string& path, unsigned user, mode_t mode) {
  if (lchown(path.c_str(), user, user) != 0 || chmod(path.c_str(), mode) != 0) {
    throw std::runtime_error("chown " + path);
  }
}

// Why a file of the third user's at RA, in the board user's folder, is
// refused: the board's user may have put it there.
std::string slipped_in(const UserBoard& b) {
  return b.board("RA") +
         " belongs to daemon, inside a folder of nobody, who may have put it "
         "there";
}

// Another user's file at RA's name gives root no one to take on: named by
// RA where it lies, it is no folder; renamed or hard-linked into the board
// user's folder, it is something of another user's that the board's user
// may have put there.
TEST(AsRootTrust, AnotherUsersFileAtRaGivesNoRights) {
  VEMO_NEEDS_THIRD_USER();
  const struct {
    std::string what;
    std::function<std::string(const UserBoard&)> put;  // returns RA
    std::function<std::string(const UserBoard&)> refused;
  } cases[] = {
      {"named where it lies",
       [](const UserBoard& b) { return b.base / "daemons"; },
       [](const UserBoard& b) {
         return b.base / "daemons" +
                ", which RA names, is a file of daemon, not a folder - RA "
                "names the board's system folder";
       }},
      {"renamed to RA",
       [](const UserBoard& b) {
         fs::remove_all(b.board("RA"));
         fs::rename(b.base / "daemons", b.board("RA"));
         return b.board("RA");
       },
       slipped_in},
      {"hard-linked to RA",
       [](const UserBoard& b) {
         fs::remove_all(b.board("RA"));
         fs::create_hard_link(b.base / "daemons", b.board("RA"));
         return b.board("RA");
       },
       slipped_in},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UserBoard b;
    b.base.write("daemons", "the third user's notes");
    give(b.base / "daemons", kThirdUser, 0600);
    const std::map<std::string, std::string> environment = {{"RA", c.put(b)}};
    const RunResult r = run_vemo({{"1", "@abc.de"}, environment, {}, {}});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(c.refused(b)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(fatal_line(Fatal::kConfigUnreadable)),
              std::string::npos)
        << r.err;
    Watcher watcher({"@abc.de"}, environment);
    EXPECT_TRUE(eventually([&] { return !watcher.running(); }))
        << watcher.log();
    EXPECT_EQ(watcher.stop(), 78) << watcher.log();
    EXPECT_NE(watcher.log().find(c.refused(b)), std::string::npos)
        << watcher.log();
    EXPECT_EQ(watcher.log().find("acting as daemon"), std::string::npos);
  }
}

// A folder of the board's user that holds another user's folder at RA's
// name: root takes on neither, as the board's user may have put it there.
TEST(AsRootTrust, AnotherUsersFolderInTheBoardUsersGivesNoRights) {
  VEMO_NEEDS_THIRD_USER();
  const UserBoard b;
  for (const auto& entry : fs::recursive_directory_iterator(b.board("RA"))) {
    give(entry.path(), kThirdUser, 0644);
  }
  give(b.board("RA"), kThirdUser, 0755);
  const RunResult r = run_vemo({{"1", "@abc.de"}, b.environment(), {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(b.board("RA") + " belongs to daemon, inside a folder of "
                                       "nobody, who may have put it there"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(b.board("TXT/NETADDR1.ANS")));
}

// A board of root's that a group may change: root keeps its rights only
// where nobody else can change anything, so a root file the group moved to
// USERON.BBS (one its members could not read) never reaches a screen. A
// sticky folder, as /tmp, lets each change only their own.
TEST(AsRootTrust, ARootBoardOthersMayChangeIsRefused) {
  VEMO_NEEDS_THIRD_USER();
  const struct {
    std::string what;
    std::string folder;  // given to the group nogroup, with `mode`
    mode_t mode;
    std::optional<Fatal> fatal;
  } cases[] = {
      {"RA writable by a group", "RA", 02775, Fatal::kConfigUnreadable},
      {"the text folder writable by a group", "TXT", 02775,
       Fatal::kScreenUnwritable},
      {"the text folder writable by all, but sticky", "TXT", 01777,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    if (c.folder == "RA") {
      std::string secret;
      for (int i = 0; i < 20; ++i) secret += kRootSecret;
      board.dir.write("RA/USERON.BBS", secret);
      ASSERT_EQ(chmod((board.dir / "RA/USERON.BBS").c_str(), 0600), 0);
    }
    ASSERT_EQ(chown((board.dir / c.folder).c_str(), 0, kNobody), 0);
    ASSERT_EQ(chmod((board.dir / c.folder).c_str(), c.mode), 0);
    const RunResult r = board.run({"1", "@abc.de"});
    EXPECT_EQ(r.exit_status, c.fatal ? 1 : 0) << r.err;
    EXPECT_EQ(r.err.find(kRootSecret), std::string::npos);
    if (!c.fatal) {
      EXPECT_NE(read_file(board.dir / "TXT/NETADDR1.ANS").find("john.smith"),
                std::string::npos);
      continue;
    }
    EXPECT_FALSE(fs::exists(board.dir / "TXT/NETADDR1.ANS"));
    EXPECT_NE(r.err.find(board.dir / c.folder +
                         " is writable by group nogroup, and root keeps its "
                         "rights only where nobody else can change anything - "
                         "start as the board's user, or take the write bit "
                         "away..."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(fatal_line(*c.fatal)), std::string::npos) << r.err;
  }
}

// A board file of root's that another may write is refused: whoever may
// write CONFIG.RA chooses the text folder, here a folder only root may
// enter, where root would make, and remove, screens at their word. Its
// group's write bit and an access list's entry for a user are the same
// to root; the watcher refuses them as the one-shot run does.
TEST(AsRootTrust, ARootBoardFileOthersMayWriteIsRefused) {
  VEMO_NEEDS_THIRD_USER();
  const struct {
    std::string file;
    std::optional<Fatal> fatal;  // none: the colour file is left out
  } files[] = {{"RA/CONFIG.RA", Fatal::kConfigUnreadable},
               {"RA/USERON.BBS", Fatal::kUseronUnreadable},
               {"RA/VEMO.COL", std::nullopt}};
  const struct {
    std::string how, writer;
    std::function<void(const std::string&)> let_write;
  } ways[] = {
      {"by its group", "group nogroup",
       [](const std::string& path) {
         ASSERT_EQ(chown(path.c_str(), 0, kNobody), 0);
         ASSERT_EQ(chmod(path.c_str(), 0664), 0);
       }},
      {"by an access list", "user nobody (ACL)",
       [](const std::string& path) { let_user_write(path, kNobody); }},
  };
  for (const auto& f : files) {
    for (const auto& way : ways) {
      SCOPED_TRACE(f.file + " writable " + way.how);
      const Board board;
      board.dir.make_directory("vault");
      ASSERT_EQ(chmod((board.dir / "vault").c_str(), 0700), 0);
      board.dir.write("vault/NETADDR1.ANS", kRootSecret);
      board.dir.write(
          "RA/CONFIG.RA",
          radata::encode_config(f.file == "RA/CONFIG.RA" ? board.dir / "vault"
                                                         : board.dir / "TXT"));
      board.dir.write("RA/VEMO.COL", "BANNER 0 7 1\n");
      way.let_write(board.dir / f.file);
      const RunResult r =
          board.run({"1", "@abc.de", "/C" + board.dir / "RA/VEMO.COL"});
      const std::string refused = board.dir / f.file + " is writable by " +
                                  way.writer +
                                  ", and root keeps its rights only where "
                                  "nobody else can change anything";
      EXPECT_NE(r.err.find(refused), std::string::npos) << r.err;
      EXPECT_EQ(r.exit_status, f.fatal ? 1 : 0) << r.err;
      if (f.fatal) {
        EXPECT_NE(r.err.find(fatal_line(*f.fatal)), std::string::npos);
      }
      EXPECT_EQ(read_file(board.dir / "vault/NETADDR1.ANS"), kRootSecret);
      EXPECT_EQ(fs::exists(board.dir / "vault/NETADDR1.ASC"), false);
      EXPECT_EQ(fs::exists(board.dir / "vault/.vemo-watch.lock"), false);
      if (f.file != "RA/CONFIG.RA") continue;
      Watcher watcher({"@abc.de"}, board.environment());
      EXPECT_TRUE(eventually([&] {
        return watcher.log().find(refused) != std::string::npos;
      })) << watcher.log();
      watcher.stop(SIGTERM);
      EXPECT_EQ(read_file(board.dir / "vault/NETADDR1.ANS"), kRootSecret);
      EXPECT_EQ(fs::exists(board.dir / "vault/.vemo-watch.lock"), false);
    }
  }
}

// fs.protected_hardlinks at 0 while it lives, as on a host where anyone
// may link to another user's file; put back as it was after.
class HardlinksUnprotected {
 public:
  HardlinksUnprotected() : before_(read_file(kSetting)) {
    std::ofstream(kSetting) << "0\n";
    unprotected_ = read_file(kSetting).starts_with('0');
  }
  ~HardlinksUnprotected() {
    if (!before_.empty()) std::ofstream(kSetting) << before_;
  }
  HardlinksUnprotected(const HardlinksUnprotected&) = delete;
  HardlinksUnprotected& operator=(const HardlinksUnprotected&) = delete;

  // Whether the setting could be changed here.
  bool unprotected() const { return unprotected_; }

 private:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_hardlinks";
  std::string before_;
  bool unprotected_ = false;
};

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Makes `to` a hard link to `from` as `user`; whether that user could.
bool link_as(unsigned user, const std::string& from, const std::string& to) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(user) != 0 || setuid(user) != 0) _exit(2);
    _exit(link(from.c_str(), to.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A hard link: root reads no file of more than one link where it keeps
// its rights, and the watcher takes no lock on one, so that it never holds
// another program's lock (dpkg's, say). The lock's link is made by the
// board's user, in a text folder anyone may write but sticky (which root
// accepts), with fs.protected_hardlinks at 0 for the moment; root makes
// the others, which a user could make where a folder was writable before.
TEST(AsRootTrust, ARootBoardsHardLinksGiveNothing) {
  VEMO_NEEDS_THIRD_USER();
  const Board board;
  std::string secret;
  for (int i = 0; i < 20; ++i) secret += kRootSecret;
  board.dir.write("shadow", secret);
  ASSERT_EQ(chmod((board.dir / "shadow").c_str(), 0600), 0);
  fs::remove(board.dir / "RA/USERON.BBS");
  fs::create_hard_link(board.dir / "shadow", board.dir / "RA/USERON.BBS");
  RunResult r = board.run({"1", "@abc.de"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(board.dir / "RA/USERON.BBS" +
                       " has 2 links, and only a file of one is used"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(fatal_line(Fatal::kUseronUnreadable)),
            std::string::npos);
  EXPECT_EQ(r.err.find(kRootSecret), std::string::npos);

  // The lock file a link to another program's lock.
  fs::remove(board.dir / "RA/USERON.BBS");
  board.dir.write("RA/USERON.BBS", radata::encode_useron({{"Ann Lee", ""}}));
  board.dir.write("dpkg.lock", "");
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod((board.dir / "TXT").c_str(), 01777), 0);
  {
    const HardlinksUnprotected unprotected;
    if (unprotected.unprotected()) {
      ASSERT_TRUE(link_as(kNobody, board.dir / "dpkg.lock",
                          board.dir / "TXT/.vemo-watch.lock"));
    } else {
      fs::create_hard_link(board.dir / "dpkg.lock",
                           board.dir / "TXT/.vemo-watch.lock");
    }
  }
  Watcher watcher({"@abc.de"}, board.environment());
  EXPECT_TRUE(eventually([&] {
    return watcher.log().find("has 2 links") != std::string::npos &&
           fs::exists(board.dir / "TXT/NETADDR1.ANS");
  })) << watcher.log();
  // Nobody holds a lock on it: this process could take one.
  const int fd = open((board.dir / "dpkg.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  EXPECT_EQ(fcntl(fd, F_GETLK, &whole), 0);
  EXPECT_EQ(whole.l_type, F_UNLCK) << "the watcher holds the other lock";
  close(fd);
  EXPECT_EQ(watcher.stop(SIGTERM), 0) << watcher.log();
}

// A screen of root's that the board's user hard-linked to a file of
// root's (as /etc/shadow) is replaced, and the new screen takes nothing
// from it: neither its group nor its mode, which would keep the board
// from reading its own screen. The linked file stays as it was.
TEST(AsRootTrust, AHardLinkedScreenHandsOnNothing) {
  VEMO_NEEDS_THIRD_USER();
  const Board board;
  board.dir.write("shadow", kRootSecret);
  ASSERT_EQ(chown((board.dir / "shadow").c_str(), 0, kNobody), 0);
  ASSERT_EQ(chmod((board.dir / "shadow").c_str(), 0640), 0);
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod((board.dir / "TXT").c_str(), 01777), 0);
  {
    const HardlinksUnprotected unprotected;
    if (!unprotected.unprotected()) {
      GTEST_SKIP() << "needs fs.protected_hardlinks set to 0 for a moment";
    }
    ASSERT_TRUE(
        link_as(kNobody, board.dir / "shadow", board.dir / "TXT/NETADDR1.ANS"));
  }
  const RunResult r = board.run({"1", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  struct stat screen {};
  ASSERT_EQ(stat((board.dir / "TXT/NETADDR1.ANS").c_str(), &screen), 0);
  EXPECT_EQ(screen.st_nlink, 1u);
  EXPECT_EQ(screen.st_gid, getegid());
  EXPECT_EQ(screen.st_mode & 0777, 0666 & ~current_umask());
  EXPECT_NE(read_file(board.dir / "TXT/NETADDR1.ANS").find("john.smith"),
            std::string::npos);
  struct stat shadow {};
  ASSERT_EQ(stat((board.dir / "shadow").c_str(), &shadow), 0);
  EXPECT_EQ(shadow.st_mode & 0777, 0640u);
  EXPECT_EQ(read_file(board.dir / "shadow"), kRootSecret);
}

// The owner of a board without an account: root cannot tell which
// groups it has, and so takes on nobody, rather than that user ID with
// the folder's group (which, in a set-group-ID folder of root's group,
// the user was never given).
TEST(AsRootTrust, AnOwnerWithoutAnAccountIsRefused) {
  VEMO_NEEDS_THIRD_USER();
  constexpr unsigned kNoAccount = 4242;
  ASSERT_FALSE(read_file("/etc/passwd").find(":4242:") != std::string::npos);
  const UserBoard b;
  for (const auto& entry : fs::recursive_directory_iterator(b.board())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNoAccount, 0), 0);
  }
  ASSERT_EQ(lchown(b.board().c_str(), kNoAccount, 0), 0);
  const RunResult r = run_vemo({{"1", "@abc.de"}, b.environment(), {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find(b.board("RA") +
                       " belongs to uid 4242, which has no account in "
                       "/etc/passwd, so root cannot tell which groups to act "
                       "with - give the board to a user with an account"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(fatal_line(Fatal::kConfigUnreadable)),
            std::string::npos);
  EXPECT_FALSE(fs::exists(b.board("TXT/NETADDR1.ANS")));
}

// The same node started twice at once: a work file that a live run holds
// is waited for, never removed or renamed into place, and taken over only
// once that run has let it go; held past the wait, the run fails and says
// so, leaving the other run's file alone.
TEST(AsRootTrust, AWorkFileALiveRunHoldsIsWaitedFor) {
  const Board board;
  board.dir.write("TXT/NETADDR1.ANS", "the earlier screen");
  const std::string work = board.dir / "TXT/.NETADDR1.ANS.new";
  for (const bool let_go : {true, false}) {
    SCOPED_TRACE(let_go ? "let go after a moment" : "held throughout");
    board.dir.write("TXT/.NETADDR1.ANS.new", "another run's half screen");
    const int held = open(work.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
    std::thread letting_go;
    if (let_go) {
      letting_go = std::thread([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(held);
      });
    }
    const auto started = std::chrono::steady_clock::now();
    const RunResult r = board.run({"1", "@abc.de"});
    const auto took = std::chrono::steady_clock::now() - started;
    if (let_go) {
      letting_go.join();
      EXPECT_EQ(r.exit_status, 0) << r.err;
      EXPECT_GE(took, std::chrono::milliseconds(300));
      EXPECT_NE(read_file(board.dir / "TXT/NETADDR1.ANS").find("john.smith"),
                std::string::npos);
      EXPECT_FALSE(fs::exists(work));
      continue;
    }
    close(held);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(board.dir / "TXT/NETADDR1.ANS - in use by another "
                                     "program..."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(work), "another run's half screen");
  }
}

// What the board's user puts at a screen's work file name is no run's:
// a hard link there to a file of root's (one another program holds a lock
// on, say) is removed unopened, so root neither opens nor locks that file,
// and the run neither waits for it nor fails.
TEST(AsRootTrust, AWorkFileNameThatIsAnotherFilesLinkIsRemovedUnopened) {
  VEMO_NEEDS_THIRD_USER();
  const Board board;
  board.dir.write("locked", "another program's file");
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod((board.dir / "TXT").c_str(), 01777), 0);
  {
    const HardlinksUnprotected unprotected;
    if (!unprotected.unprotected()) {
      GTEST_SKIP() << "needs fs.protected_hardlinks set to 0 for a moment";
    }
    ASSERT_TRUE(link_as(kNobody, board.dir / "locked",
                        board.dir / "TXT/.NETADDR1.ANS.new"));
  }
  const int held = open((board.dir / "locked").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
  const auto started = std::chrono::steady_clock::now();
  const RunResult r = board.run({"1", "@abc.de"});
  const auto took = std::chrono::steady_clock::now() - started;
  close(held);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_EQ(read_file(board.dir / "locked"), "another program's file");
  EXPECT_EQ(entries(board.dir / "TXT"),
            std::vector<std::string>{"NETADDR1.ANS"});
}

// RA naming the root folder itself is a board of root's there, and a
// watcher whose RA is not there yet names the folder whose owner it took
// on: the nearest one above that exists.
TEST(AsRootTrust, OddRaValuesAreNamedAsTheyAre) {
  VEMO_NEEDS_BOARD_USER();
  if (fs::exists("/CONFIG.RA")) GTEST_SKIP() << "this host has /CONFIG.RA";
  const RunResult r = run_vemo({{"1", "@abc.de"}, {{"RA", "/"}}, {}, {}});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("/CONFIG.RA - no such file..."), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("to learn whose board it is"), std::string::npos)
      << r.err;
  const Board board;
  Watcher watcher({"@abc.de"}, {{"RA", board.dir / "missing/RA"}});
  EXPECT_TRUE(eventually([&] {
    return watcher.log().find("acting as root, the owner of " +
                              board.dir.path().string() + ";") !=
           std::string::npos;
  })) << watcher.log();
  EXPECT_EQ(watcher.stop(SIGTERM), 0) << watcher.log();
}

}  // namespace
}  // namespace vemo::testing
