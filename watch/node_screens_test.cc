// The watcher's work, refresh by refresh, on a board in a temporary
// folder: the test makes each change, moves the clock and asks for the
// refresh, and reads what was logged and what is on disk.
#include "watch/node_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "radata/board_path.h"
#include "tests/board.h"
#include "tests/fake_change_waiter.h"
#include "tests/fake_environment.h"
#include "tests/file_contents.h"
#include "tests/recorded_log.h"
#include "tests/scratch_mount.h"
#include "tests/trail_ends.h"
#include "tests/watcher.h"

namespace vemo::watch {
namespace {

namespace fs = std::filesystem;
using testing::Board;
using testing::RecordedLog;
using Clock = NodeScreens::Clock;
using namespace std::chrono_literals;

// A board and the watcher's work on it, with a clock the test moves.
struct Watched {
  Watched()
      : environment({{"RA", board.dir / "RA"}}),
        screens(environment, files, platform::host_trail_keeper(), log,
                *radata::locate_system_folder(environment), request(), waiter,
                {}, [this] { return now; }) {}

  static screen::ScreenRequest request() {
    screen::ScreenRequest made;
    made.host_argument = "@abc.de";
    return made;
  }

  // The lines logged by the refresh, which runs at the clock's time.
  std::vector<std::string> refresh() {
    log.lines.clear();
    trails = screens.refresh();
    return log.lines;
  }

  std::string screen1() const {
    return testing::read_file(board.dir / "TXT/NETADDR1.ANS");
  }

  Board board;
  // What the last refresh handed on to be watched.
  std::vector<platform::Trail> trails;
  testing::FakeEnvironment environment;
  platform::HostFileSystem files;
  RecordedLog log;
  testing::FakeChangeWaiter waiter;
  Clock::time_point now = Clock::time_point() + 1000h;
  NodeScreens screens;
};

// Whether one of `lines` holds `text`.
bool logged(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Whether a file can be made in `folder` whatever its mode says, as root
// can.
bool writable_anyway(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  const bool made = std::ofstream(probe).is_open();
  fs::remove(probe);
  return made;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// What a change to the board, made between two refreshes, comes to: the
// line the second refresh logs, or none (empty), and what the screen of
// node 1 then holds.
TEST(NodeScreens, EachChangeIsAnsweredAsItShouldBe) {
  const struct {
    std::string what;
    std::function<void(Watched&)> change;
    std::string logs;    // a line that holds this; empty: no line at all
    std::string screen;  // what node 1's screen then holds
    // Whether the change takes the text folder's write bits away, which
    // root writes whatever they say.
    bool read_only = false;
  } cases[] = {
      {"nothing", [](Watched&) {}, "", "john.smith@abc.de"},
      {"a caller logs in",
       [](Watched& w) {
         testing::write_record_in_place(w.board.dir, 1, {"Zed Ray", ""});
       },
       "node 1: Zed Ray - ", "zed.ray@abc.de"},
      {"the screen removed by hand",
       [](Watched& w) { fs::remove(w.board.dir / "TXT/NETADDR1.ANS"); },
       "NETADDR1.ANS (put back: NETADDR1.ANS removed by hand)",
       "john.smith@abc.de"},
      {"the screen changed by hand",
       [](Watched& w) { w.board.dir.write("TXT/NETADDR1.ANS", "someone's"); },
       "NETADDR1.ANS (put back: NETADDR1.ANS changed by hand)",
       "john.smith@abc.de"},
      {"the text folder removed",
       [](Watched& w) {
         fs::remove_all(w.board.dir / "TXT");
         // As the waiter tells of a change to a folder on the way.
         w.screens.folders_may_have_changed();
       },
       "/TXT/NETADDR<node>.ANS - folder ", ""},
      {"the text folder made read-only",
       [](Watched& w) {
         fs::remove(w.board.dir / "TXT/NETADDR1.ANS");
         fs::permissions(w.board.dir / "TXT",
                         fs::perms::owner_write | fs::perms::group_write |
                             fs::perms::others_write,
                         fs::perm_options::remove);
       },
       "node 1: ", "", true},
      {"USERON.BBS cut inside node 2's record",
       [](Watched& w) {
         fs::resize_file(w.board.dir / "RA/USERON.BBS",
                         radata::kUseronRecordSize + 100);
       },
       "USERON.BBS has 314 bytes, and the record of node 2 needs 428",
       "john.smith@abc.de"},
      {"USERON.BBS removed",
       [](Watched& w) { fs::remove(w.board.dir / "RA/USERON.BBS"); },
       "waiting for it", "john.smith@abc.de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Watched w;
    ASSERT_TRUE(logged(w.refresh(), "node 1: John Smith - "))
        << joined(w.log.lines);
    w.now += 2s;
    c.change(w);
    if (c.read_only && writable_anyway(w.board.dir / "TXT")) continue;
    const std::vector<std::string> lines = w.refresh();
    if (c.logs.empty()) {
      EXPECT_EQ(lines, std::vector<std::string>{});
    } else {
      EXPECT_TRUE(logged(lines, c.logs)) << joined(lines);
    }
    if (c.screen.empty()) {
      EXPECT_FALSE(fs::exists(w.board.dir / "TXT/NETADDR1.ANS"));
      // Failing, it is tried again in a while.
      EXPECT_TRUE(w.screens.milliseconds_to_retry());
    } else {
      EXPECT_NE(w.screen1().find(c.screen), std::string::npos);
    }
    if (c.read_only) {
      fs::permissions(w.board.dir / "TXT", fs::perms::owner_write,
                      fs::perm_options::add);
    }
  }
}

// A screen removed again and again is put back once a second: a removal
// within the second of the last put-back waits for it, and the put-backs
// of one cause after the first are counted in a line a minute.
TEST(NodeScreens, AStormOfRemovalsIsPutBackOnceASecond) {
  Watched w;
  w.refresh();
  const fs::path screen = w.board.dir / "TXT/NETADDR1.ANS";
  fs::remove(screen);
  EXPECT_TRUE(logged(w.refresh(), "(put back: NETADDR1.ANS removed by hand)"));
  EXPECT_FALSE(w.screens.milliseconds_held());

  fs::remove(screen);
  w.now += 300ms;
  EXPECT_EQ(w.refresh(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(screen));
  EXPECT_EQ(w.screens.milliseconds_held(), 700);
  w.now += 700ms;
  EXPECT_EQ(w.refresh(), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(screen));
  EXPECT_FALSE(w.screens.milliseconds_held());

  // Fifty more in the minute: none logged, and the line a minute after
  // the first says how many.
  for (int i = 0; i < 50; ++i) {
    fs::remove(screen);
    w.now += 1s;
    ASSERT_EQ(w.refresh(), std::vector<std::string>{});
  }
  EXPECT_EQ(w.screens.milliseconds_to_retry(), 9000);
  w.now += 9s;
  EXPECT_EQ(w.refresh(),
            std::vector<std::string>{"node 1: NETADDR1.ANS removed by hand 51 "
                                     "more times in the last minute - put "
                                     "back"});
  EXPECT_FALSE(w.screens.milliseconds_to_retry());
  // Another cause is logged at once.
  w.board.dir.write("TXT/NETADDR1.ANS", "someone's");
  w.now += 1s;
  EXPECT_TRUE(logged(w.refresh(), "(put back: NETADDR1.ANS changed by hand)"));
}

// A short name of DOSBox's taken for its long one is logged once, not at
// every walk there.
TEST(NodeScreens, AShortNameTakenIsLoggedOnce) {
  Watched w;
  w.board.dir.make_directory("TextFiles");
  w.board.dir.write("RA/CONFIG.RA",
                    radata::encode_config(w.board.dir / "TEXTFI~1"));
  EXPECT_TRUE(logged(w.refresh(), "TEXTFI~1 is taken for TextFiles"))
      << joined(w.log.lines);
  EXPECT_TRUE(fs::exists(w.board.dir / "TextFiles/NETADDR1.ANS"));
  w.screens.folders_may_have_changed();
  w.now += 2s;
  EXPECT_FALSE(logged(w.refresh(), "is taken for")) << joined(w.log.lines);
}

// Every refresh hands on the way to each file whose change can change a
// screen, as its walks took it: the board's files, and each node's screen
// as looked at in this refresh or, where a waiting change cut the look
// short, in the last one. A screen that cannot be put in place hands on
// its folder, any name in it counting.
TEST(NodeScreens, EachRefreshHandsOnTheWayToEveryFileThatCounts) {
  Watched w;
  w.refresh();
  const std::set<std::string> files = {"config.ra", "useron.bbs",
                                       "netaddr1.ans", "netaddr2.ans"};
  const auto covers = [](const std::set<std::string>& ends,
                         const std::set<std::string>& wanted) {
    return std::includes(ends.begin(), ends.end(), wanted.begin(),
                         wanted.end());
  };
  EXPECT_TRUE(covers(testing::ends_of(w.trails), files));
  w.waiter.waiting = true;
  w.now += 2s;
  w.refresh();
  EXPECT_TRUE(covers(testing::ends_of(w.trails), files));

  w.waiter.waiting = false;
  fs::remove(w.board.dir / "TXT/NETADDR1.ANS");
  fs::create_directory(w.board.dir / "TXT/NETADDR1.ANS");
  w.now += 2s;
  EXPECT_TRUE(logged(w.refresh(), "NETADDR1.ANS")) << joined(w.log.lines);
  EXPECT_TRUE(covers(testing::ends_of(w.trails), {"txt/", "netaddr1.ans"}));
}

// A text folder that is read-only to the service because its unit was
// started for another folder (its instance name) says so, and what to
// start instead. The read-only mount needs root.
TEST(NodeScreens, ATextFolderReadOnlyToTheUnitNamesTheUnitToStart) {
  Watched w;
  const testing::ScratchMount mount(w.board.dir / "TXT", "size=64k");
  if (!mount.mounted() || !mount.make_read_only()) {
    GTEST_SKIP() << "needs root, to mount a read-only folder";
  }
  w.environment.variables["VEMO_UNIT"] = "vemo-watch@srv-bbs-other.service";
  w.environment.variables["VEMO_UNIT_WRITABLE"] = "/srv/bbs/other";
  const std::vector<std::string> lines = w.refresh();
  EXPECT_TRUE(logged(lines,
                     "vemo-watch@srv-bbs-other.service may write "
                     "/srv/bbs/other alone, and CONFIG.RA sends the "
                     "screens to " +
                         (w.board.dir / "TXT") +
                         " - start the unit named for that folder: "
                         "systemctl enable --now "
                         "\"vemo-watch@$(systemd-escape --path " +
                         (w.board.dir / "TXT") + ").service\""))
      << joined(lines);
  // Said once, though the screens are tried again.
  w.now += 2s;
  EXPECT_FALSE(logged(w.refresh(), "may write")) << joined(w.log.lines);
}

}  // namespace
}  // namespace vemo::watch
