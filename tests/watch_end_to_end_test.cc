// The real vemo-watch on a temporary board: the screens it keeps must be
// byte for byte what vemo writes for the board's files as they stand,
// however the board changes them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "radata/board_path.h"
#include "tests/board.h"
#include "tests/scratch_mount.h"
#include "tests/watcher.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<radata::NodeUser> kNineCallers = {
    {"Ann Lee", "Spark"},  {"Bo Kim", "Bee"},   {"Cy Ode", ""},
    {"Di Fox", "Vixen"},   {"Ed Gum", "Chewy"}, {"Flo Ray", "Ray"},
    {"Gil Tan", "Tanner"}, {"Hal Ito", "Hat"},  {"Ivy Moe", "Vine"}};

std::string screen(const Board& board, int node,
                   const std::string& folder = "TXT") {
  return read_file(board.dir /
                   (folder + "/NETADDR" + std::to_string(node) + ".ANS"));
}

// What vemo writes for `node` from the board's files as they are now: run
// on a copy of RA, so that the board's own screens stay as the watcher
// left them.
std::string vemo_writes(const Board& board, int node,
                        std::vector<std::string> options = {}) {
  const TemporaryDirectory copy;
  copy.make_directory("TXT");
  copy.write("RA/CONFIG.RA", radata::encode_config(copy / "TXT"));
  // USERON.BBS in whatever letter case the board has it.
  for (const std::string& name : entries(board.dir / "RA")) {
    if (name == "USERON.BBS" || name == "useron.bbs") {
      copy.write("RA/USERON.BBS", read_file(board.dir / ("RA/" + name)));
    }
  }
  std::vector<std::string> args = {std::to_string(node), "@abc.de"};
  args.insert(args.end(), options.begin(), options.end());
  const RunResult r = run_vemo({args, {{"RA", copy / "RA"}}, {}, {}});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return read_file(copy / ("TXT/NETADDR" + std::to_string(node) + ".ANS"));
}

bool shows(const Board& board, int node, const std::string& address,
           const std::string& folder = "TXT") {
  return screen(board, node, folder).find(address) != std::string::npos;
}

// Node 2's caller made "Caller<number>" in USERON.BBS (at `useron`, where
// it stands under another name): whether the watcher shows the caller's
// address in time.
bool next_caller_shown(const Board& board, int number,
                       const std::string& useron = "") {
  const std::string caller = "Caller" + std::to_string(number);
  write_record_in_place(board.dir, 2, {caller, ""}, useron);
  return eventually([&] {
    return shows(board, 2, "caller" + std::to_string(number) + "@abc.de");
  });
}

// What the text folder holds besides the screens and the watcher's lock:
// nothing, unless a temporary file was left.
std::vector<std::string> only_screens(const Board& board) {
  std::vector<std::string> names;
  for (const std::string& name : entries(board.dir / "TXT")) {
    if (!name.starts_with("NETADDR") && name != ".vemo-watch.lock") {
      names.push_back(name);
    }
  }
  return names;
}

Watcher start(const Board& board, std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"@abc.de"};
  args.insert(args.end(), options.begin(), options.end());
  return Watcher(args, board.environment());
}

// Starts a second watcher of `board`, which must end at once with status
// 1, naming `first` as the one that keeps its text folder; its log.
std::string refused_as_second(const Board& board, const Watcher& first) {
  Watcher second = start(board);
  EXPECT_TRUE(eventually([&] { return !second.running(); })) << second.log();
  EXPECT_EQ(second.stop(), 1);
  const std::string log = second.log();
  EXPECT_NE(log.find("another vemo-watch (process " +
                     std::to_string(first.pid()) + ")"),
            std::string::npos)
      << log;
  return log;
}

TEST(Watch, WritesEveryNodesScreenAtStartAsVemoWould) {
  const Board board(kNineCallers);
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find("node 9: ") != std::string::npos;
  })) << watcher.log();
  for (int node = 1; node <= 9; ++node) {
    SCOPED_TRACE(node);
    EXPECT_EQ(screen(board, node), vemo_writes(board, node));
  }
  EXPECT_NE(watcher.log().find("node 1: Ann Lee - " + (board.dir / "TXT") +
                               "/NETADDR1.ANS"),
            std::string::npos)
      << watcher.log();
  EXPECT_EQ(watcher.stop(), 0);
  EXPECT_EQ(only_screens(board), std::vector<std::string>{});
}

TEST(Watch, ARecordWrittenInPlaceAndNineAtOnce) {
  const Board board(kNineCallers);
  Watcher watcher = start(board, {"/NOHANDLES"});
  ASSERT_TRUE(eventually([&] { return shows(board, 9, "ivy.moe@abc.de"); }));

  write_record_in_place(board.dir, 2, {"New Caller", "Newbie"});
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "new.caller@abc.de"); }));
  EXPECT_EQ(screen(board, 2), vemo_writes(board, 2, {"/NOHANDLES"}));

  // All nine in one write: every screen follows.
  std::vector<radata::NodeUser> next;
  for (int node = 1; node <= 9; ++node) {
    next.push_back({"Next " + std::to_string(node), "N"});
  }
  {
    std::fstream file(board.dir / "RA/USERON.BBS",
                      std::ios::in | std::ios::out | std::ios::binary);
    const std::string all = radata::encode_useron(next);
    file.write(all.data(), static_cast<std::streamsize>(all.size()));
  }
  for (int node = 1; node <= 9; ++node) {
    SCOPED_TRACE(node);
    const std::string address = "next." + std::to_string(node) + "@abc.de";
    EXPECT_TRUE(eventually([&] { return shows(board, node, address); }));
    EXPECT_EQ(screen(board, node), vemo_writes(board, node, {"/NOHANDLES"}));
  }
  EXPECT_EQ(watcher.stop(), 0);
}

TEST(Watch, UseronReplacedDeletedAndCreatedAgain) {
  const Board board;
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));

  // Replaced by a rename, as some boards write it.
  board.dir.write("RA/USERON.NEW",
                  radata::encode_useron({{"John Smith", ""}, {"Renamed", ""}}));
  fs::rename(board.dir / "RA/USERON.NEW", board.dir / "RA/USERON.BBS");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "renamed@abc.de"); }));

  // Deleted: the watcher says it waits and keeps the screens as they are.
  fs::remove(board.dir / "RA/USERON.BBS");
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find("USERON.BBS - no such file... - waiting") !=
           std::string::npos;
  })) << watcher.log();
  EXPECT_TRUE(shows(board, 2, "renamed@abc.de"));

  // Created again, under another letter case, as a copied board may have.
  board.dir.write("RA/useron.bbs",
                  radata::encode_useron({{"John Smith", ""}, {"Back", ""}}));
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "back@abc.de"); }));
  EXPECT_EQ(screen(board, 2), vemo_writes(board, 2));
  EXPECT_EQ(watcher.stop(), 0);
}

// The folders walked to are kept open only while they stay where they
// are: the text folder moved away and made anew gets the screens, and the
// old one keeps what it had. The new folder is locked too, so that a
// second watcher is refused there as well.
TEST(Watch, ATextFolderMovedAwayAndMadeAgain) {
  const Board board;
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  fs::rename(board.dir / "TXT", board.dir / "OLD");
  board.dir.make_directory("TXT");
  write_record_in_place(board.dir, 2, {"Next Caller", ""});
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "next.caller@abc.de"); }))
      << watcher.log();
  EXPECT_TRUE(shows(board, 2, "ann.lee@abc.de", "OLD"));
  refused_as_second(board, watcher);
  EXPECT_EQ(watcher.stop(), 0);
}

TEST(Watch, TheColourFileAndANewTextFolder) {
  const Board board;
  const std::string colours = board.dir / "VEMO.COL";
  Watcher watcher = start(board, {"/C" + colours});
  ASSERT_TRUE(eventually([&] { return shows(board, 1, "john.smith@abc.de"); }));
  EXPECT_EQ(screen(board, 1), vemo_writes(board, 1, {"/C" + colours}));
  // No colour file yet: that is a problem worth a line, with where and why,
  // once for the board rather than for every node and every change.
  const std::string missing = "vemo-watch: " + colours + " - no such file...";
  EXPECT_TRUE(eventually([&] {
    return watcher.log().find(missing) != std::string::npos;
  })) << watcher.log();
  write_record_in_place(board.dir, 1, {"Another Caller", ""});
  ASSERT_TRUE(
      eventually([&] { return shows(board, 1, "another.caller@abc.de"); }));
  EXPECT_EQ(watcher.log().find(missing), watcher.log().rfind(missing))
      << watcher.log();

  // The title bar green on blue, bright.
  board.dir.write("VEMO.COL", "BANNER" + std::string(19, ' ') + "2" +
                                  std::string(5, ' ') + "4" +
                                  std::string(5, ' ') + "1\r\n");
  ASSERT_TRUE(eventually([&] {
    return screen(board, 1).find("\x1b[1;32;44m") != std::string::npos;
  }));
  EXPECT_EQ(screen(board, 1), vemo_writes(board, 1, {"/C" + colours}));

  // CONFIG.RA now names another folder: the screens go there.
  board.dir.make_directory("TXT2");
  board.dir.write("RA/CONFIG.RA", radata::encode_config(board.dir / "TXT2"));
  ASSERT_TRUE(eventually([&] {
    return fs::exists(board.dir / "TXT2/NETADDR2.ANS") &&
           shows(board, 2, "ann.lee@abc.de", "TXT2");
  }));
  EXPECT_EQ(screen(board, 1, "TXT2"), vemo_writes(board, 1, {"/C" + colours}));
  EXPECT_EQ(watcher.stop(), 0);
}

TEST(Watch, OneNodesFailureLeavesTheOthersGoing) {
  const Board board(kNineCallers);
  board.dir.make_directory("TXT/NETADDR3.ANS");
  Watcher watcher = start(board);
  const std::string failure = "node 3: " + (board.dir / "TXT/NETADDR3.ANS") +
                              " - a folder, not a file...";
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find(failure) != std::string::npos &&
           fs::exists(board.dir / "TXT/NETADDR9.ANS");
  })) << watcher.log();

  write_record_in_place(board.dir, 4, {"Still Going", ""});
  ASSERT_TRUE(
      eventually([&] { return shows(board, 4, "still.going@abc.de"); }));
  // The failure is logged once, not again at every change.
  const std::string log = watcher.log();
  EXPECT_EQ(log.find(failure), log.rfind(failure)) << log;

  // Mended, it is written at the next change.
  fs::remove(board.dir / "TXT/NETADDR3.ANS");
  write_record_in_place(board.dir, 3, {"Third", ""});
  ASSERT_TRUE(eventually([&] {
    return fs::is_regular_file(board.dir / "TXT/NETADDR3.ANS") &&
           shows(board, 3, "third@abc.de");
  }));
  EXPECT_EQ(watcher.stop(), 0);
}

TEST(Watch, WritesOnlyWhatChangedAndEverythingOnSighup) {
  const Board board;
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  struct stat before {};
  ASSERT_EQ(stat((board.dir / "TXT/NETADDR1.ANS").c_str(), &before), 0);

  // The same bytes again, written in place as the board writes them, then
  // a change to node 2 alone: node 1's screen is the same file as before.
  // (Not truncated first: a node whose record is gone gets its screen
  // without a caller, which would be a change.)
  write_record_in_place(board.dir, 1, {"John Smith", "Jaws"});
  write_record_in_place(board.dir, 2, {"Only Two", ""});
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "only.two@abc.de"); }));
  struct stat after {};
  ASSERT_EQ(stat((board.dir / "TXT/NETADDR1.ANS").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  // SIGHUP reads everything again and writes every screen anew.
  fs::remove(board.dir / "TXT/NETADDR1.ANS");
  watcher.signal(SIGHUP);
  ASSERT_TRUE(
      eventually([&] { return fs::exists(board.dir / "TXT/NETADDR1.ANS"); }));
  EXPECT_EQ(screen(board, 1), vemo_writes(board, 1));
  EXPECT_EQ(watcher.stop(SIGINT), 0);
}

TEST(Watch, SigtermDuringChangesLeavesNoTemporaryFile) {
  const Board board(kNineCallers);
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 9, "ivy.moe@abc.de"); }));
  for (int i = 0; i < 200; ++i) {
    write_record_in_place(board.dir, 1 + i % 9,
                          {"Caller " + std::to_string(i), ""});
  }
  EXPECT_EQ(watcher.stop(SIGTERM), 0);
  EXPECT_EQ(only_screens(board), std::vector<std::string>{});
  EXPECT_NE(watcher.log().find("stopped"), std::string::npos);
}

// What is on disk is kept true: a screen that someone else deleted,
// overwrote or replaced, or whose whole folder was made anew, is put back.
TEST(Watch, PutsBackScreensThatOthersDeletedOrChanged) {
  const Board board;
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  const std::string screen1 = board.dir / "TXT/NETADDR1.ANS";
  const std::string wanted = vemo_writes(board, 1);

  const struct {
    std::string what;
    std::function<void()> change;
  } changes[] = {
      {"deleted", [&] { fs::remove(screen1); }},
      {"overwritten in place",
       [&] {
         std::fstream file(screen1,
                           std::ios::in | std::ios::out | std::ios::binary);
         file.write("XXXX", 4);
       }},
      {"replaced by another file",
       [&] {
         board.dir.write("TXT/OTHER", "someone else's screen");
         fs::rename(board.dir / "TXT/OTHER", screen1);
       }},
      {"its folder made anew",
       [&] {
         // Moved away rather than removed, which the watcher writing into
         // it could make fail.
         fs::rename(board.dir / "TXT", board.dir / "TXT.OLD");
         board.dir.make_directory("TXT");
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(eventually([&] { return read_file(screen1) == wanted; }))
        << watcher.log();
  }
  EXPECT_TRUE(eventually([&] {
    return shows(board, 2, "ann.lee@abc.de") &&
           watcher.log().find("node 1: John Smith - " + (board.dir / "TXT") +
                              "/NETADDR1.ANS (put back: NETADDR1.ANS ") !=
               std::string::npos;
  })) << watcher.log();
  EXPECT_EQ(watcher.stop(), 0);
  EXPECT_EQ(only_screens(board), std::vector<std::string>{});
}

// With /ASC both files follow the board, and either is put back when it
// is deleted.
TEST(Watch, KeepsThePlainTextCurrentToo) {
  const Board board;
  Watcher watcher = start(board, {"/ASC"});
  const std::string plain1 = board.dir / "TXT/NETADDR1.ASC";
  ASSERT_TRUE(eventually([&] {
    return read_file(plain1).find("john.smith@abc.de") != std::string::npos;
  })) << watcher.log();

  write_record_in_place(board.dir, 1, {"Zed Ray", "Zap"});
  EXPECT_TRUE(eventually([&] {
    return shows(board, 1, "zed.ray@abc.de") &&
           read_file(plain1).find("zed.ray@abc.de") != std::string::npos &&
           read_file(plain1).find("zap@abc.de") != std::string::npos;
  })) << watcher.log();
  const std::string wanted_screen = screen(board, 1);
  const std::string wanted_plain = read_file(plain1);

  for (const std::string name : {"NETADDR1.ASC", "NETADDR1.ANS"}) {
    SCOPED_TRACE(name + " deleted");
    fs::remove(board.dir / ("TXT/" + name));
    EXPECT_TRUE(eventually([&] {
      return screen(board, 1) == wanted_screen &&
             read_file(plain1) == wanted_plain;
    })) << watcher.log();
  }
  EXPECT_EQ(watcher.stop(), 0);
  EXPECT_EQ(only_screens(board), std::vector<std::string>{});
}

// Two watchers of one board would put back each other's screens without
// end: the second ends at once, naming the first and the folder.
TEST(Watch, ASecondWatcherOfTheSameTextFolderIsRefused) {
  const Board board;
  Watcher first = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 1, "john.smith@abc.de"); }));
  EXPECT_NE(
      refused_as_second(board, first)
          .find("another vemo-watch (process " + std::to_string(first.pid()) +
                ") keeps the screens in " + (board.dir / "TXT") + " - ending"),
      std::string::npos);
  EXPECT_TRUE(first.running());
  // The same folder named in other letters keeps its one lock.
  board.dir.write("RA/CONFIG.RA", radata::encode_config(board.dir / "txt"));
  ASSERT_TRUE(eventually([&] {
    return first.log().find("txt/NETADDR1.ANS") != std::string::npos;
  })) << first.log();
  refused_as_second(board, first);
  // Once the first has ended, another may start.
  EXPECT_EQ(first.stop(), 0);
  Watcher third = start(board);
  fs::remove(board.dir / "TXT/NETADDR1.ANS");
  EXPECT_TRUE(eventually([&] { return shows(board, 1, "john.smith@abc.de"); }))
      << third.log();
  EXPECT_EQ(third.stop(), 0);
}

// A text folder whose disk fills up: the screen is tried again, at a
// growing interval, and follows once there is room, with no SIGHUP and
// with no event in the folder to wake it (the room is made elsewhere on
// the disk). The log says once that it failed and once that it healed.
TEST(Watch, AFullDiskHealsWithoutBeingTold) {
  const Board board(std::vector<radata::NodeUser>{{"John Smith", "Jaws"}});
  const ScratchMount disk(board.dir / "TXT", "size=4k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  board.dir.write("TXT/FILL/filler", std::string(4096, 'x'));
  Watcher watcher = start(board);
  const std::string full = "node 1: " + (board.dir / "TXT/NETADDR1.ANS") +
                           " - no space left on the disk...";
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find(full) != std::string::npos;
  })) << watcher.log();
  // Tried again a few times meanwhile, and said once.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  fs::remove(board.dir / "TXT/FILL/filler");
  EXPECT_TRUE(eventually([&] { return shows(board, 1, "john.smith@abc.de"); }))
      << watcher.log();
  EXPECT_TRUE(eventually([&] {
    return watcher.log().find("node 1: the screen can be written again") !=
           std::string::npos;
  })) << watcher.log();
  const std::string log = watcher.log();
  EXPECT_EQ(log.find(full), log.rfind(full)) << log;
  EXPECT_EQ(watcher.stop(), 0);
}

// Where a folder cannot be watched (the user's inotify watches used up,
// which strace makes every watch meet here), the watcher looks at it
// every second instead, says so once, and still sees the board's changes.
TEST(Watch, AFolderThatCannotBeWatchedIsLookedAtInstead) {
  if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "needs strace";
  const Board board;
  std::map<std::string, std::string> environment = board.environment();
  environment["ASAN_OPTIONS"] = "detect_leaks=0";
  Watcher watcher({"@abc.de"}, environment, false, std::nullopt,
                  {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                   "trace=inotify_add_watch", "-e",
                   "inject=inotify_add_watch:error=ENOSPC"});
  ASSERT_TRUE(eventually([&] { return shows(board, 1, "john.smith@abc.de"); }))
      << watcher.log();
  write_record_in_place(board.dir, 1, {"Zed Ray", "Zap"});
  EXPECT_TRUE(eventually([&] { return shows(board, 1, "zed.ray@abc.de"); }))
      << watcher.log();
  const std::string fallback =
      " - No space left on device - looking every 1000 ms instead";
  const std::string log = watcher.log();
  EXPECT_NE(log.find("cannot watch "), std::string::npos) << log;
  EXPECT_NE(log.find(fallback), std::string::npos) << log;
  EXPECT_EQ(log.find(fallback), log.rfind(fallback)) << log;
  // strace holds SIGTERM back: the watcher under it is ended itself.
  const std::string pid = std::to_string(watcher.pid());
  std::istringstream children(
      read_file("/proc/" + pid + "/task/" + pid + "/children"));
  pid_t traced = 0;
  if (children >> traced) kill(traced, SIGTERM);
  EXPECT_EQ(watcher.stop(), 0);
}

// A node whose record is gone (USERON.BBS cut short) has no caller any
// more: it gets the screen vemo writes for it now, not the last caller's.
TEST(Watch, ANodeWhoseRecordIsGoneGetsTheScreenWithoutACaller) {
  const Board board;
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  board.dir.write("RA/USERON.NEW", radata::encode_useron({{"John Smith", ""}}));
  fs::rename(board.dir / "RA/USERON.NEW", board.dir / "RA/USERON.BBS");
  const std::string wanted = vemo_writes(board, 2);
  EXPECT_EQ(wanted.find("ann.lee"), std::string::npos);
  EXPECT_TRUE(eventually([&] {
    return screen(board, 2) == wanted &&
           watcher.log().find("node 2: no caller") != std::string::npos;
  })) << watcher.log();
  EXPECT_EQ(watcher.stop(), 0);
}

// The board writes through a link into another folder: that folder is
// watched as well.
TEST(Watch, AUseronLinkedIntoAnotherFolder) {
  const Board board;
  board.dir.write("ELSEWHERE/USERON.BBS",
                  read_file(board.dir / "RA/USERON.BBS"));
  fs::remove(board.dir / "RA/USERON.BBS");
  fs::create_symlink("../ELSEWHERE/USERON.BBS", board.dir / "RA/USERON.BBS");
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  write_record_in_place(board.dir, 2, {"Through Link", ""},
                        board.dir / "ELSEWHERE/USERON.BBS");
  EXPECT_TRUE(eventually([&] {
    return shows(board, 2, "through.link@abc.de");
  })) << watcher.log();

  // The link replaced by one into a third folder: that folder is watched
  // from then on.
  board.dir.write("THIRD/USERON.BBS",
                  radata::encode_useron({{"John Smith", ""}, {"Moved", ""}}));
  fs::create_symlink("../THIRD/USERON.BBS", board.dir / "RA/USERON.NEW");
  fs::rename(board.dir / "RA/USERON.NEW", board.dir / "RA/USERON.BBS");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "moved@abc.de"); }))
      << watcher.log();
  write_record_in_place(board.dir, 2, {"Third Folder", ""},
                        board.dir / "THIRD/USERON.BBS");
  EXPECT_TRUE(eventually([&] {
    return shows(board, 2, "third.folder@abc.de");
  })) << watcher.log();
  EXPECT_EQ(watcher.stop(), 0);
}

// A board with more than nine nodes, and an option in small letters: each
// is said once in the log, and the screens of nodes 1 to 9 are made.
TEST(Watch, SaysOnceWhatItCannotServe) {
  std::vector<radata::NodeUser> ten = kNineCallers;
  ten.push_back({"Tenth Caller", ""});
  const Board board(ten);
  Watcher watcher = start(board, {"/nohandles"});
  const std::string past_nine =
      "vemo-watch: USERON.BBS holds records past node 9 - screens are made "
      "for nodes 1 to 9 only (NETADDR<node>.ANS leaves room for one digit)";
  ASSERT_TRUE(eventually([&] {
    return shows(board, 9, "ivy.moe@abc.de") &&
           watcher.log().find(past_nine) != std::string::npos;
  })) << watcher.log();
  write_record_in_place(board.dir, 1, {"Changed", ""});
  ASSERT_TRUE(eventually([&] { return shows(board, 1, "changed@abc.de"); }));
  const std::string log = watcher.log();
  EXPECT_EQ(log.find(past_nine), log.rfind(past_nine)) << log;
  EXPECT_NE(log.find("vemo-watch: /nohandles is not an option and is ignored"),
            std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(board.dir / "TXT/NETADDR10.ANS"));
  EXPECT_EQ(watcher.stop(), 0);
}

TEST(Watch, PollingForFileSystemsWithoutEvents) {
  const Board board;
  Watcher watcher = start(board, {"--poll=20"});
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }));
  write_record_in_place(board.dir, 2, {"Polled", ""});
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "polled@abc.de"); }));
  EXPECT_EQ(screen(board, 2), vemo_writes(board, 2));
  EXPECT_EQ(watcher.stop(), 0);
}

// A watcher under strace, which records the system calls `calls` names,
// for tests that count what it does rather than time it.
class TracedWatcher {
 public:
  // `inject`, where given, is an strace inject= rule for those calls.
  TracedWatcher(const std::vector<std::string>& args, const Board& board,
                const std::string& calls, const std::string& inject = "")
      : watcher_(args, environment(board), false, std::nullopt,
                 strace_words(calls, inject, dir_ / "trace")) {}

  static bool available() { return fs::exists("/usr/bin/strace"); }

 private:
  static std::vector<std::string> strace_words(const std::string& calls,
                                               const std::string& inject,
                                               const std::string& trace) {
    std::vector<std::string> words = {"/usr/bin/strace", "-f", "-qq", "-e",
                                      "trace=" + calls,  "-o", trace};
    if (!inject.empty()) words.insert(words.end(), {"-e", "inject=" + inject});
    return words;
  }

 public:
  // How many recorded calls hold `text`.
  std::size_t calls_with(const std::string& text) const {
    std::istringstream lines(read_file(dir_ / "trace"));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(text) != std::string::npos) ++count;
    }
    return count;
  }

  std::string log() const { return watcher_.log(); }

  // strace holds SIGTERM back: the watcher under it is ended, and strace
  // ends with it. The watcher's exit status.
  int stop() {
    const std::string pid = std::to_string(watcher_.pid());
    std::istringstream children(
        read_file("/proc/" + pid + "/task/" + pid + "/children"));
    pid_t traced = 0;
    if (children >> traced) kill(traced, SIGTERM);
    return watcher_.stop();
  }

 private:
  // LeakSanitizer, in a sanitized build, cannot work under ptrace.
  static std::map<std::string, std::string> environment(const Board& board) {
    std::map<std::string, std::string> environment = board.environment();
    environment["ASAN_OPTIONS"] = "detect_leaks=0";
    return environment;
  }

  TemporaryDirectory dir_;
  Watcher watcher_;
};

// Polling, a folder of many entries in which a board file's name is
// missing in the letter case given (the colour file named vemo.col for
// VEMO.COL) is listed again only when it changed: a look that finds every
// stamp as it was wakes nothing. The listings are counted, not timed.
TEST(Watch, PollingListsAFolderOnlyWhenItChanged) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  board.dir.write("RA/VEMO.COL", "BANNER                   2     4     1\n");
  for (int i = 0; i < 5000; ++i) {
    std::ofstream(board.dir / ("RA/F" + std::to_string(i)));
  }
  TracedWatcher watcher(
      {"@abc.de", "/C" + board.dir / "RA/vemo.col", "--poll=10"}, board,
      "getdents64");
  ASSERT_TRUE(eventually([&] { return shows(board, 1, "john.smith@abc.de"); }))
      << watcher.log();
  // Past the second in which the board's files were made, and then a
  // second of looks every 10 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const std::size_t settled = watcher.calls_with("getdents64(");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(watcher.calls_with("getdents64("), settled)
      << "the folder was listed at looks that found nothing changed";
  // A change is still seen.
  write_record_in_place(board.dir, 1, {"Polled", ""});
  EXPECT_TRUE(eventually([&] { return shows(board, 1, "polled@abc.de"); }))
      << watcher.log();
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

// A board user who deletes a screen in a loop gets it put back once a
// second, not at every deletion: the watcher's work and its log are
// bounded by time, not by how fast the loop runs. Once the loop stops,
// the screen is back within about a second. The put-backs are counted,
// not timed.
TEST(Watch, AScreenRemovedInALoopIsPutBackOnceASecond) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  TracedWatcher watcher({"@abc.de"}, board, "renameat,renameat2");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }))
      << watcher.log();
  const std::string screen1 = board.dir / "TXT/NETADDR1.ANS";
  const std::size_t before = watcher.calls_with("NETADDR1.ANS");
  constexpr auto kLoop = std::chrono::milliseconds(2500);
  const auto end = std::chrono::steady_clock::now() + kLoop;
  int removals = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::remove(screen1)) ++removals;
  }
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([&] { return fs::exists(screen1); })) << watcher.log();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped,
            std::chrono::milliseconds(2000));
  EXPECT_EQ(screen(board, 1), vemo_writes(board, 1));
  // One at the first removal, then one a second: three or four.
  const std::size_t put_backs = watcher.calls_with("NETADDR1.ANS") - before;
  EXPECT_LE(put_backs, 5u) << removals << " removals";
  EXPECT_GE(removals, 3);
  // The first put-back is logged with its cause; the rest are counted
  // for a line a minute later.
  const std::string log = watcher.log();
  std::size_t lines = 0;
  for (std::size_t at = log.find("(put back"); at != std::string::npos;
       at = log.find("(put back", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << log;
  EXPECT_NE(log.find("NETADDR1.ANS (put back: NETADDR1.ANS removed by hand)"),
            std::string::npos)
      << log;
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

// A change made after the first read but before the first watches stand
// is seen no other way than by reading again once they stand: the first
// watch is held back a second, and the change made meanwhile.
TEST(Watch, AChangeBeforeTheFirstWatchesStandIsRead) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  TracedWatcher watcher({"@abc.de"}, board, "inotify_add_watch",
                        "inotify_add_watch:delay_enter=1000000:when=1");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }))
      << watcher.log();
  write_record_in_place(board.dir, 2, {"Late Caller", ""});
  EXPECT_TRUE(eventually([&] { return shows(board, 2, "late.caller@abc.de"); }))
      << watcher.log();
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

// A board whose files stand in another letter case than the board names
// them (config.ra, useron.bbs) is found by listing its folder once: at
// each change after that, they are looked up as found, and no folder is
// listed, however many files it holds.
TEST(Watch, BoardFilesInAnotherLetterCaseAreFoundWithoutListing) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  fs::rename(board.dir / "RA/CONFIG.RA", board.dir / "RA/config.ra");
  fs::rename(board.dir / "RA/USERON.BBS", board.dir / "RA/useron.bbs");
  TracedWatcher watcher({"@abc.de"}, board, "getdents64");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }))
      << watcher.log();
  std::size_t before = 0;
  // The first change is answered once the watcher has settled in (its
  // folders watched, and read again after that); the rest are counted.
  for (int change = 0; change < 4; ++change) {
    SCOPED_TRACE(change);
    if (change == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      before = watcher.calls_with("getdents64");
    }
    ASSERT_TRUE(next_caller_shown(board, change, board.dir / "RA/useron.bbs"))
        << watcher.log();
  }
  EXPECT_EQ(watcher.calls_with("getdents64"), before);
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

// At a change on the way (the board's folder given another mode), the
// board's files are walked to again, and one in another letter case is
// found by one listing. What is watched is what those walks passed: the
// watches take no walk of their own, which would list the folder again.
TEST(Watch, AChangeOnTheWayListsTheBoardsFolderOnceForAll) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  fs::rename(board.dir / "RA/CONFIG.RA", board.dir / "RA/config.ra");
  TracedWatcher watcher({"@abc.de"}, board, "openat");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }))
      << watcher.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto listings = [&] {
    return watcher.calls_with(
        "\".\", O_RDONLY|O_NOFOLLOW|O_CLOEXEC|O_DIRECTORY");
  };
  const std::size_t before = listings();
  constexpr int kChanges = 3;
  for (int change = 0; change < kChanges; ++change) {
    SCOPED_TRACE(change);
    const fs::perms others = fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(
        board.dir / "RA", others,
        change % 2 == 0 ? fs::perm_options::remove : fs::perm_options::add);
    ASSERT_TRUE(next_caller_shown(board, change)) << watcher.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_GE(listings(), before + 1);
  EXPECT_LE(listings(), before + kChanges);
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

// The watcher's own rename of a screen into place is no change to answer:
// a caller's log-in makes it read USERON.BBS once, not once more for the
// screen it then wrote. The reads are counted, not timed.
TEST(Watch, ItsOwnRenameDoesNotWakeIt) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  TracedWatcher watcher({"@abc.de"}, board, "read");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }))
      << watcher.log();
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The read of USERON.BBS: as much as ten records take, the nine
    // nodes' and one more.
    const std::string read =
        ", " + std::to_string(10 * radata::kUseronRecordSize) + ") =";
    const std::size_t before = watcher.calls_with(read);
    ASSERT_TRUE(next_caller_shown(board, change)) << watcher.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(watcher.calls_with(read) - before, 1u);
  }
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

// The folders above the board's files are watched only for what may
// change the way to them: a log written beside the board (in the folder
// that holds RA and the text folder) and above it wakes nothing. The
// wake-ups are counted, not timed.
TEST(Watch, WritesBesideTheBoardWakeNothing) {
  if (!TracedWatcher::available()) GTEST_SKIP() << "needs strace";
  const Board board;
  TracedWatcher watcher({"@abc.de"}, board, "poll");
  ASSERT_TRUE(eventually([&] { return shows(board, 2, "ann.lee@abc.de"); }))
      << watcher.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::size_t before = watcher.calls_with("poll(");
  board.dir.write("board.log", "");
  const std::string above = board.dir.path().parent_path() /
                            ("vemo-noise-" + std::to_string(getpid()));
  std::ofstream(above).close();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Made, each of them a wake-up at most; written to, none.
  const std::size_t made = watcher.calls_with("poll(");
  // Apart, as a log is written, so that each write would wake it anew.
  for (int i = 0; i < 50; ++i) {
    std::ofstream(board.dir / "board.log", std::ios::app) << "a line\n";
    std::ofstream(above, std::ios::app) << "a line\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Other programs' files coming and going in the folders above (other
  // tests' in /tmp) may wake it a few times; fifty writes must not.
  EXPECT_LE(made - before, 5u);
  EXPECT_LE(watcher.calls_with("poll(") - made, 5u);
  std::cout << "      wake-ups: " << made - before << " for two files made, "
            << watcher.calls_with("poll(") - made << " for 100 writes\n";
  fs::remove(above);
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

TEST(Watch, MissingBoardFilesAreWaitedFor) {
  const Board board;
  fs::remove_all(board.dir / "RA");
  Watcher watcher = start(board);
  ASSERT_TRUE(eventually([&] {
    return watcher.log().find("waiting for it") != std::string::npos;
  })) << watcher.log();
  // The RA folder itself appears only now.
  board.dir.write("RA/CONFIG.RA", radata::encode_config(board.dir / "TXT"));
  board.dir.write("RA/USERON.BBS", radata::encode_useron({{"Late", ""}}));
  ASSERT_TRUE(eventually([&] {
    return fs::exists(board.dir / "TXT/NETADDR1.ANS") &&
           shows(board, 1, "late@abc.de");
  })) << watcher.log();
  EXPECT_EQ(watcher.stop(), 0);
}

// In its own words: its host is its first argument and its help --help;
// vemo's fixed messages are vemo's.
// A folder two levels above RA exchanged for another tree: nothing in
// the board's own folders changes, yet the watcher serves the board that
// now stands at RA's path.
TEST(Watch, AnExchangeTwoFoldersAboveRaIsSeen) {
  const TemporaryDirectory dir;
  // Both trees name their text folder by the path through "one", which
  // after the exchange leads into the other tree.
  for (const auto& [tree, caller] :
       {std::pair<std::string, std::string>{"one", "Ann Lee"},
        {"other", "Bo Kim"}}) {
    dir.make_directory(tree + "/two/TXT");
    dir.write(tree + "/two/RA/CONFIG.RA",
              radata::encode_config(dir / "one/two/TXT"));
    dir.write(tree + "/two/RA/USERON.BBS",
              radata::encode_useron({{caller, ""}}));
  }
  Watcher watcher({"@abc.de"}, {{"RA", dir / "one/two/RA"}});
  const auto shown = [&](const std::string& address) {
    return read_file(dir / "one/two/TXT/NETADDR1.ANS").find(address) !=
           std::string::npos;
  };
  ASSERT_TRUE(eventually([&] { return shown("ann.lee@abc.de"); }))
      << watcher.log();
  ASSERT_EQ(renameat2(AT_FDCWD, (dir / "one").c_str(), AT_FDCWD,
                      (dir / "other").c_str(), RENAME_EXCHANGE),
            0);
  EXPECT_TRUE(eventually([&] { return shown("bo.kim@abc.de"); }))
      << watcher.log();
  EXPECT_EQ(watcher.stop(), 0) << watcher.log();
}

TEST(Watch, ABoardItCannotServeEndsItAtStart) {
  const Board board;
  const struct {
    std::string what;
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
    std::string message;
  } cases[] = {
      {"RA unset",
       {"@abc.de"},
       {},
       std::string(radata::kRaNotSetSlip) + " (vemo-watch --help tells more)"},
      {"no host",
       {},
       board.environment(),
       "no host name - vemo-watch @hostname [options] (vemo-watch --help "
       "tells more)"},
      {"a host without @",
       {"bbs.example.org"},
       board.environment(),
       "bbs.example.org - the host name begins with @, as in "
       "@bbs.example.org... (it comes first; vemo-watch --help tells more)"},
      {"a bad poll interval",
       {"@abc.de", "--poll=soon"},
       board.environment(),
       "--poll takes a number of milliseconds"},
      {"RA on a drive that is not mapped",
       {"@abc.de"},
       {{"RA", "C:\\RA"}},
       "RA names drive C: (C:\\RA), which is not mapped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r =
        run_program(VEMO_WATCH_BINARY, {c.args, c.environment, {}, {}});
    // A fault no new start mends: the unit stops on this status.
    EXPECT_EQ(r.exit_status, 78);
    EXPECT_NE(r.err.find("vemo-watch: " + std::string(c.message)),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find("VEMO /?"), std::string::npos) << r.err;
  }
  const RunResult help =
      run_program(VEMO_WATCH_BINARY, {{"--help"}, {}, {}, {}});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: vemo-watch @hostname")) << help.out;
  // Every option it takes.
  for (const char* option : {"/C<filespec>", "/NOHANDLES", "/ASC", "--poll="}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace vemo::testing
