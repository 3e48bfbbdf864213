// The watcher's work: every node's screen kept equal to what vemo would
// write for it from the board's files as they are now, written again only
// when that changes.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/node_number.h"
#include "driver/notes.h"
#include "platform/change_waiter.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "platform/trails.h"
#include "radata/board.h"
#include "radata/board_path.h"
#include "radata/board_root.h"
#include "screen/palette.h"
#include "screen/screen_request.h"
#include "screen/write_address_screen.h"

namespace vemo::watch {

class NodeScreens {
 public:
  // Asked for the text folder each time it is opened, before any screen
  // is written into it; returns why screens may not be written there
  // (another watcher keeps them), or nothing.
  using FolderClaim =
      std::function<std::optional<std::string>(const platform::Folder&)>;

  // `trails` keeps the ways `files` walked, handed on at each refresh.
  // `request` holds the host argument and the options; its node number is
  // set for each node in turn. Every line for the log goes to `log`.
  // `waiter` is told of each screen put in place, as its rename is no
  // change to answer, and asked whether a change is waiting.
  // `clock` tells the time that put-backs and log lines are counted in.
  using Clock = std::chrono::steady_clock;
  NodeScreens(const platform::Environment& environment,
              platform::FileSystem& files, platform::TrailKeeper& trails,
              driver::Notes& log, radata::SystemFolder folder,
              screen::ScreenRequest request, platform::ChangeWaiter& waiter,
              FolderClaim claim = {},
              std::function<Clock::time_point()> clock = Clock::now);

  // Reads the board's files and writes the screen of each node that
  // USERON.BBS holds a record for, or that had one before (it gets the
  // screen of a node without a caller, as vemo would write it), where its
  // content or its place differs from what was last written there, or
  // where someone else deleted, replaced or changed the screen on disk.
  // The screens that changed come first; the others are looked at on disk
  // one at a time while no change is waiting, the rest at a later refresh.
  // A failure is logged (once, until it changes) and tried again at the
  // next refresh. Returns the trails of the walks to the files whose
  // changes can change a screen, the screens themselves among them, to be
  // watched.
  std::vector<platform::Trail> refresh();

  // The board's system folder as opened at the start, by root before it
  // took on the board's user: read through where the way to the folder
  // is closed to that user (a board under a folder of root's alone), as
  // the one-shot run reads through it.
  void serve_from(std::unique_ptr<platform::Folder> opened_at_start) {
    opened_at_start_ = std::move(opened_at_start);
  }

  // Forgets what was written, so that the next refresh writes every screen.
  void forget();

  // Lets go of the board's folders, which a folder on the way to them may
  // have changed: the next refresh walks to them again.
  void folders_may_have_changed() {
    system_folder_.reset();
    system_ = nullptr;
    text_folder_.reset();
    config_.reset();
  }

  // Whether a folder that took screens before has turned read-only: under
  // the service's sandbox that is its text folder replaced by a new one,
  // which only a new start can make writable.
  bool lost_its_text_folder() const { return lost_text_folder_; }

  // How long to wait before the files are read and the screens written
  // again without a change: while a screen or the board's files fail,
  // from a second, twice as long after each failed refresh, up to a
  // minute; while a screen waits to be put back (see
  // milliseconds_held), until then; while put-backs are counted but not
  // yet logged, until their minute is up; nothing otherwise.
  std::optional<int> milliseconds_to_retry() const;

  // How long a screen that someone keeps removing or changing waits to
  // be put back: each node's at most once a second, so that a loop of
  // removals costs the watcher next to nothing. The caller may leave
  // the changes meanwhile unread (ChangeWaiter::pause). Nothing while no
  // put-back is held.
  std::optional<int> milliseconds_held() const;

  // Why the text folder could not be claimed, once it could not: then no
  // screen was written.
  const std::optional<std::string>& refused() const { return refused_; }

 private:
  // Logs `text` for `slot` unless it is what was last logged there.
  void report(std::string& slot, const std::string& text);
  // Keeps `text` as the failure of `node`, to be logged at the end of the
  // refresh unless it is what was last logged for the node.
  void report_failure(int node, const std::string& text);
  // Logs the failures kept: one line for the nodes that fail for one
  // cause ("nodes 1, 2, 3: ... NETADDR<node>.ANS ...").
  void log_failures();
  // refresh() but for the interval of the next try and the trails: the
  // board's in board_trails_, each node's in its state. False where no
  // screen was looked at.
  bool refresh_all();
  // The trails to watch after a refresh that looked at the screens or
  // (`screens` false) did not.
  std::vector<platform::Trail> trails_to_watch(bool screens);
  // The board as its files are now; nothing where they cannot be read
  // (logged).
  std::optional<radata::Board> read_board();
  // Opens the text folder at `place`, where it is not held, which claims
  // it before a screen is written into it; false where another watcher
  // keeps it (see refused()).
  bool claim_text_folder(
      const platform::Expected<std::string, screen::ScreenFailure>& place);
  // The passes over the nodes' screens (see refresh_node), into the text
  // folder at `place`.
  void refresh_screens(
      const radata::Board& board,
      const platform::Expected<std::string, screen::ScreenFailure>& place);
  // The two passes of a refresh over the nodes: the screens that differ
  // from the one last written, then, where no change is waiting, those
  // that are the same, to see that they are still on disk.
  enum class Pass { kChanged, kOnDisk };
  // Writes the screen of `node`, `prepared` from the board's files now,
  // where it belongs to `pass`: it differs from the one last written, or
  // it is the same but no longer on disk. Returns whether the node
  // belonged to the pass.
  bool refresh_node(int node,
                    const platform::Expected<screen::PreparedScreen,
                                             screen::ScreenFailure>& prepared,
                    const radata::Board& board, Pass pass);
  // The screen of `node` as vemo would write it now into the text folder
  // at `place`: made again only where what it is made of changed (its
  // caller, the palette, the text folder), so that a caller's log-in on
  // one node costs one screen made, not one for every node.
  using Prepared =
      platform::Expected<screen::PreparedScreen, screen::ScreenFailure>;
  const Prepared& prepared_screen(
      int node,
      const platform::Expected<std::string, screen::ScreenFailure>& place,
      const radata::Board& board);
  // Keeps the trails walked since they were last taken as `node`'s.
  void take_trails_of(int node);
  // The nodes to look at, in turn: those whose caller is not the one
  // their screen was last written for first, then the others.
  std::vector<int> nodes_in_turn(const radata::Board& board) const;
  // The start of CONFIG.RA, read again only where its file changed.
  platform::Expected<std::string, radata::BoardFailure> board_config();
  // Keeps `palette_` the colour file's, read again only when the file
  // changed; its problems are logged when they differ from those last
  // logged.
  void refresh_palette(const radata::Board& board);
  // What someone else did to the screen on disk (or its plain text, with
  // "/ASC") since it was last written for a node ("NETADDR1.ANS removed
  // by hand"); nothing where both are as written.
  struct NodeState;
  std::optional<std::string> done_by_hand(NodeState& state,
                                          platform::Folder& text_folder);
  // Whether a screen found done by hand is to wait for its put-back, as
  // the node's last put-back was less than a second ago.
  bool hold_put_back(NodeState& state);
  // Logs a put-back of `node`'s screen for `cause`: at once where the
  // cause is new or the last line of it is a minute old, else counted
  // (see log_counted_put_backs).
  void log_put_back(int node, const std::string& cause,
                    const screen::PreparedScreen& screen);
  // Where the service's sandbox lets it write another folder than the
  // text folder (the unit started under another instance name), which
  // unit it is and what to start instead; nothing where not so, or not
  // under its unit (which sets VEMO_UNIT and VEMO_UNIT_WRITABLE).
  std::optional<std::string> unit_writes_elsewhere() const;
  // Logs the put-backs counted for each node whose minute is up.
  void log_counted_put_backs();
  // A screen of `node` that could not be put in place: logged, and the
  // node's earlier files removed.
  void failed_to_put(int node, const screen::ScreenFailure& failure,
                     const radata::Board& board, platform::Folder& folder);
  // Logs the screen of `node` put in place, with its notes; `by_hand`
  // says what someone else did to it where it was put back.
  void log_put(int node, const screen::PreparedScreen& screen,
               const screen::PutScreen& put, const radata::Board& board,
               const std::optional<std::string>& by_hand);

  // The board's text folder, at `host_path`, opened (and claimed) when a
  // refresh first needs it, and held while it is the folder CONFIG.RA
  // names and nothing on the way changed.
  platform::Folder& text_folder(const std::string& host_path);

  // The board's files as reached from its system folder, once opened.
  radata::BoardRoot root() {
    return radata::BoardRoot(files_, &system_folder(), system_path_);
  }
  // The system folder, opened when first asked for after a change on the
  // way: by its path, or, where the way is closed to the rights in use,
  // the folder opened at the start (see serve_from).
  platform::Folder& system_folder();

  const platform::Environment& environment_;
  platform::FileSystem& files_;
  platform::TrailKeeper& trails_;
  driver::Notes& log_;
  platform::ChangeWaiter& waiter_;
  const radata::SystemFolder folder_;
  // Its host path as its files are reached from it.
  const std::string system_path_;
  // The trails of the walks of the last refresh to the files whose
  // changes can change every screen: RA, CONFIG.RA, USERON.BBS, the
  // colour file and the text folder.
  std::vector<platform::Trail> board_trails_;
  screen::ScreenRequest request_;
  // What is known of one node.
  struct NodeState {
    // Whether the node had a record at some refresh.
    bool served = false;
    // What was last put in place, and the stamp of each of its files as
    // written or found unchanged since.
    std::optional<screen::PreparedScreen> written;
    screen::ScreenStamps stamps;
    // The trails of the last walks to its files (or, where a screen could
    // not be put, to the text folder, any name in it counting).
    std::vector<platform::Trail> trails;
    // The screen last made for it, and what it was made of.
    struct Made {
      radata::NodeUser caller;
      std::string place;
      std::string dos_folder;
      int palette = 0;
      bool operator==(const Made&) const = default;
    };
    std::optional<Made> made_of;
    std::optional<Prepared> made;
    // The failure last logged, and what was last said of an earlier screen
    // that could not be removed.
    std::string failure;
    std::string removal_failure;
    // When the screen was last put back, and whether the next put-back
    // waits for its second to be up.
    std::optional<Clock::time_point> put_back_at;
    bool held = false;
    // What the log was last told of put-backs, and when; the put-backs of
    // the same cause since, not logged yet.
    std::string put_back_cause;
    Clock::time_point put_back_logged_at;
    int put_backs_unlogged = 0;
  };
  // Nodes 1 to 9 (0 unused).
  std::array<NodeState, driver::kLastNode + 1> nodes_;
  // The nodes whose failures changed at this refresh, and what they are.
  std::vector<std::pair<int, std::string>> new_failures_;
  // The node whose screen is checked first among those that did not
  // change: the one a waiting change stopped the last check at.
  int next_check_ = driver::kFirstNode;
  bool lost_text_folder_ = false;
  FolderClaim claim_;
  std::function<Clock::time_point()> clock_;
  std::optional<std::string> refused_;
  // What the log was last told of the unit's writable folder.
  std::string unit_hint_logged_;
  // What the file system said (see FileSystem::take_notes), each once.
  std::set<std::string> notes_logged_;
  // What the log was last told of a record USERON.BBS ends inside.
  std::string cut_record_logged_;
  // Whether the log was told that USERON.BBS holds more than nine nodes.
  bool told_of_more_nodes_ = false;
  // The start of CONFIG.RA as last read, and its stamp then.
  std::optional<std::string> config_;
  std::optional<platform::FileStamp> config_stamp_;
  // The palette last read, and the stamp of the colour file it was read
  // from (none: no file, or a host that gives none).
  std::optional<screen::Palette> palette_;
  // Told apart from a palette that differs from it by a number of its
  // own.
  int palette_number_ = 0;
  std::optional<platform::FileStamp> palette_stamp_;
  std::vector<radata::Note> palette_logged_;
  // The failure last logged for the board's files.
  std::string board_failure_;
  // The wait before the next try while something fails; 0 while nothing
  // does.
  std::chrono::milliseconds retry_interval_{0};
  // The board's folders, opened once and held while nothing on the way to
  // them changes (see folders_may_have_changed): a caller's screen then
  // costs the board's files read and one screen written, not a walk from
  // the root for each file. The text folder with the host path it was
  // opened for.
  std::unique_ptr<platform::Folder> system_folder_;
  // The board's folder as opened at the start (see serve_from), which one
  // of the two is in use, and what the log was told of it.
  std::unique_ptr<platform::Folder> opened_at_start_;
  platform::Folder* system_ = nullptr;
  std::string closed_way_logged_;
  std::unique_ptr<platform::Folder> text_folder_;
  std::string text_folder_path_;
};

}  // namespace vemo::watch
