#include "watch/node_screens.h"

#include <algorithm>
#include <chrono>

#include "driver/fatal.h"
#include "platform/host_file_system.h"
#include "radata/board.h"
#include "radata/board_path.h"

namespace vemo::watch {
namespace {

// The sentence a failure is logged with: where and why, or else its fixed
// message.
std::string failure_text(const radata::BoardFailure& failure) {
  if (!failure.where_and_why.empty()) return failure.where_and_why;
  return std::string(driver::fatal_message(driver::fatal_for(failure.problem)));
}

// Whether a file's stamp is old enough to trust now (platform::settled):
// one under a second old is confirmed by the bytes.
bool settled(const platform::FileStamp& stamp) {
  return platform::settled(
      stamp, std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count());
}

// Adds the host path of each of `files` to `paths`.
void add_paths(const std::vector<screen::ScreenFile>& files,
               std::vector<std::string>& paths) {
  for (const screen::ScreenFile& file : files) paths.push_back(file.host_path);
}

// Adds `more` to the end of `trails`.
void append(std::vector<platform::Trail>& trails,
            const std::vector<platform::Trail>& more) {
  trails.insert(trails.end(), more.begin(), more.end());
}

std::string node_prefix(int node) {
  return "node " + std::to_string(node) + ": ";
}

// `text` with the node's number in the names of its files (NETADDR1.ANS)
// made "<node>", as the same cause reads for every node.
std::string with_node_placeholder(std::string text, int node) {
  const std::string name = "NETADDR" + std::to_string(node);
  for (std::size_t at = text.find(name); at != std::string::npos;
       at = text.find(name, at)) {
    text.replace(at + 7, 1, "<node>");
    at += name.size();
  }
  return text;
}

// How often a node's screen is put back at most, and how often the log
// says the same of it at most.
constexpr std::chrono::seconds kPutBackEvery{1};
constexpr std::chrono::minutes kLogTheSameEvery{1};

// Milliseconds from `now` to `then`, none in the past.
int milliseconds_until(std::chrono::steady_clock::time_point now,
                       std::chrono::steady_clock::time_point then) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(then - now);
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// The sooner of `a` and `b`, either of which may be none.
std::optional<int> sooner(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

NodeScreens::NodeScreens(const platform::Environment& environment,
                         platform::FileSystem& files,
                         platform::TrailKeeper& trails, driver::Notes& log,
                         radata::SystemFolder folder,
                         screen::ScreenRequest request,
                         platform::ChangeWaiter& waiter, FolderClaim claim,
                         std::function<Clock::time_point()> clock)
    : environment_(environment),
      files_(files),
      trails_(trails),
      log_(log),
      waiter_(waiter),
      folder_(std::move(folder)),
      system_path_(radata::folder_host_path(environment, folder_)),
      request_(std::move(request)),
      claim_(std::move(claim)),
      clock_(std::move(clock)) {}

std::optional<int> NodeScreens::milliseconds_to_retry() const {
  std::optional<int> retry;
  if (retry_interval_.count() != 0) {
    retry = static_cast<int>(retry_interval_.count());
  }
  for (const NodeState& state : nodes_) {
    if (state.put_backs_unlogged > 0) {
      retry =
          sooner(retry, milliseconds_until(clock_(), state.put_back_logged_at +
                                                         kLogTheSameEvery));
    }
  }
  return sooner(retry, milliseconds_held());
}

std::optional<int> NodeScreens::milliseconds_held() const {
  std::optional<int> held;
  for (const NodeState& state : nodes_) {
    if (state.held) {
      held = sooner(held, milliseconds_until(
                              clock_(), *state.put_back_at + kPutBackEvery));
    }
  }
  return held;
}

std::vector<platform::Trail> NodeScreens::refresh() {
  const bool screens = refresh_all();
  log_counted_put_backs();
  // Each once: every walk to the same place takes the same name again.
  for (std::string& note : files_.take_notes()) {
    if (notes_logged_.insert(note).second) log_.note(note);
  }
  // Something failed: tried again at a growing interval (a disk that
  // filled up is freed, a permission mended), besides at each change.
  bool failing = !board_failure_.empty();
  for (const NodeState& state : nodes_) {
    failing = failing || !state.failure.empty();
  }
  constexpr std::chrono::milliseconds kFirstRetry{1000};
  constexpr std::chrono::milliseconds kLongestRetry{60'000};
  retry_interval_ = !failing ? std::chrono::milliseconds{0}
                    : retry_interval_.count() == 0
                        ? kFirstRetry
                        : std::min(retry_interval_ * 2, kLongestRetry);
  return trails_to_watch(screens);
}

std::vector<platform::Trail> NodeScreens::trails_to_watch(bool screens) {
  std::vector<platform::Trail> trails = std::move(board_trails_);
  // Read through the folder opened at the start, whose way the rights in
  // use may not walk: their own walk to it is watched, as far as it went,
  // for a change that opens the way again.
  if (system_folder_ && system_ != system_folder_.get()) {
    trails.push_back(trails_.trail_to(*system_folder_));
  }
  if (!screens) return trails;
  for (const NodeState& state : nodes_) append(trails, state.trails);
  return trails;
}

bool NodeScreens::refresh_all() {
  const std::optional<radata::Board> board = read_board();
  // Mapped once for every node's screen.
  std::optional<platform::Expected<std::string, screen::ScreenFailure>> place;
  if (board) {
    place = screen::text_folder_host_path(environment_, board->screen_folder,
                                          board->current_drive);
  }
  if (!board || !claim_text_folder(*place)) {
    board_trails_ = trails_.take_trails();
    return false;
  }
  if (!told_of_more_nodes_ && board->holds_record(driver::kLastNode + 1)) {
    log_.note("USERON.BBS holds records past node " +
              std::to_string(driver::kLastNode) +
              " - screens are made for nodes " +
              std::to_string(driver::kFirstNode) + " to " +
              std::to_string(driver::kLastNode) +
              " only (NETADDR<node>.ANS leaves room for one digit)");
    told_of_more_nodes_ = true;
  }
  // Said once for as long as it holds: the board may be writing the record.
  if (board->cut_record_note != cut_record_logged_) {
    if (!board->cut_record_note.empty()) log_.note(board->cut_record_note);
    cut_record_logged_ = board->cut_record_note;
  }
  refresh_palette(*board);
  board_trails_ = trails_.take_trails();
  for (int node = driver::kFirstNode; node <= driver::kLastNode; ++node) {
    // A node whose record is gone (USERON.BBS cut short) has no caller now:
    // the last caller's addresses must not stay up for the next one.
    nodes_[node].served = nodes_[node].served || board->holds_record(node);
  }
  refresh_screens(*board, *place);
  return true;
}

platform::Folder& NodeScreens::system_folder() {
  if (system_) return *system_;
  system_folder_ =
      files_.open_folder(system_path_, platform::NameMatching::kAnyCase);
  system_ = system_folder_.get();
  // The way to it may be closed to the rights in use, but not to root,
  // which opened it at the start and then took them on.
  const platform::FileError* failed = system_folder_->failure();
  std::string said;
  if (opened_at_start_ && failed && platform::way_closed_to_the_user(*failed)) {
    system_ = opened_at_start_.get();
    said =
        system_path_ +
        " is read through the folder opened at the start: "
        "the way to it is closed to " +
        (failed->user.empty() ? std::string("the user in use") : failed->user) +
        " (moving the board takes a new start)";
  }
  if (said != closed_way_logged_ && !said.empty()) log_.note(said);
  closed_way_logged_ = said;
  return *system_;
}

std::optional<radata::Board> NodeScreens::read_board() {
  const auto config = board_config();
  if (!config) {
    report(board_failure_, failure_text(config.error()) + " - waiting for it");
    return std::nullopt;
  }
  // Every node's record lies within what node 9 needs; one record more
  // tells whether the board has nodes that no screen can be made for.
  auto board = radata::load_board_with_config(system_folder(), folder_, *config,
                                              driver::kLastNode + 1);
  if (!board) {
    report(board_failure_, failure_text(board.error()) + " - waiting for it");
    return std::nullopt;
  }
  if (!board_failure_.empty()) {
    log_.note("the board's files can be read again");
    board_failure_.clear();
  }
  return std::move(*board);
}

bool NodeScreens::claim_text_folder(
    const platform::Expected<std::string, screen::ScreenFailure>& place) {
  if (!claim_ || !place) return true;
  text_folder(*place);
  return !refused_;
}

void NodeScreens::refresh_screens(
    const radata::Board& board,
    const platform::Expected<std::string, screen::ScreenFailure>& place) {
  // Each node's screen as vemo would write it now, made when the node is
  // first looked at: the nodes whose caller changed first, so that a
  // caller's new screen is in place soonest.
  struct InTurn {
    const Prepared* prepared = nullptr;
    // Whether the first pass was the node's, so that a screen just written
    // is not looked at again in the second.
    bool done = false;
  };
  std::array<InTurn, driver::kLastNode + 1> nodes;
  if (!place) text_folder_.reset();
  for (const int node : nodes_in_turn(board)) {
    InTurn& turn = nodes[node];
    turn.prepared = &prepared_screen(node, place, board);
    turn.done = refresh_node(node, *turn.prepared, board, Pass::kChanged);
    take_trails_of(node);
  }
  // Then the screens that did not change, only checked to be still on
  // disk, one at a time while no change is waiting: a waiting change comes
  // first, and the check goes on after it from the node it stopped at.
  constexpr int kNodes = driver::kLastNode - driver::kFirstNode + 1;
  for (int i = 0; i < kNodes; ++i) {
    const int node =
        driver::kFirstNode + (next_check_ - driver::kFirstNode + i) % kNodes;
    const InTurn& turn = nodes[node];
    if (!turn.prepared || turn.done) continue;
    if (waiter_.change_waiting()) {
      next_check_ = node;
      break;
    }
    refresh_node(node, *turn.prepared, board, Pass::kOnDisk);
    take_trails_of(node);
  }
  log_failures();
}

const NodeScreens::Prepared& NodeScreens::prepared_screen(
    int node,
    const platform::Expected<std::string, screen::ScreenFailure>& place,
    const radata::Board& board) {
  NodeState& state = nodes_[node];
  std::optional<NodeState::Made> made_of;
  if (place) {
    made_of = NodeState::Made{board.caller(node), *place,
                              board.screen_folder.dos_path, palette_number_};
  }
  if (!made_of || !state.made || made_of != state.made_of) {
    request_.node_number = static_cast<std::int16_t>(node);
    state.made =
        screen::prepare_address_screen(place, *palette_, request_, board);
    state.made_of = std::move(made_of);
  }
  return *state.made;
}

void NodeScreens::take_trails_of(int node) {
  std::vector<platform::Trail> trails = trails_.take_trails();
  // A node not walked to keeps the trails of its last walks.
  if (!trails.empty()) nodes_[node].trails = std::move(trails);
}

std::vector<int> NodeScreens::nodes_in_turn(const radata::Board& board) const {
  std::vector<int> in_turn, then;
  for (int node = driver::kFirstNode; node <= driver::kLastNode; ++node) {
    const NodeState& state = nodes_[node];
    if (!state.served) continue;
    const bool same_caller =
        state.written && state.written->caller == board.caller(node).name;
    (same_caller ? then : in_turn).push_back(node);
  }
  in_turn.insert(in_turn.end(), then.begin(), then.end());
  return in_turn;
}

platform::Expected<std::string, radata::BoardFailure>
NodeScreens::board_config() {
  // Unchanged since it was read: no need to read it again, as with the
  // colour file.
  const std::optional<platform::FileStamp> stamp =
      system_folder().stamp("CONFIG.RA");
  if (config_ && stamp && stamp == config_stamp_ && settled(*stamp)) {
    return *config_;
  }
  auto config = radata::read_config(system_folder(), folder_);
  config_.reset();
  if (config) {
    config_ = *config;
    config_stamp_ = stamp;
  }
  return config;
}

void NodeScreens::refresh_palette(const radata::Board& board) {
  const radata::BoardPath path{request_.colour_file_path, board.current_drive,
                               radata::kColourFileSetting};
  std::optional<platform::FileStamp> stamp;
  if (!path.dos_path.empty()) {
    if (auto host_path = radata::host_path_for(environment_, path)) {
      stamp = root().stamp(*host_path);
    }
  }
  // Unchanged since it was read: no need to read it again. Without a
  // stamp (no file there) it is tried again, which costs little.
  if (!palette_ || !stamp || stamp != palette_stamp_ || !settled(*stamp)) {
    screen::Palette loaded = screen::load_palette(environment_, root(), path);
    if (!palette_ || loaded != *palette_) ++palette_number_;
    palette_ = std::move(loaded);
    palette_stamp_ = stamp;
  }
  // Its problems once, not for every node and every change; what is done
  // as asked (the file used) goes without saying, as the screens' lines
  // say as much.
  std::vector<radata::Note> problems;
  for (const radata::Note& note : palette_->notes) {
    if (note.kind == radata::NoteKind::kProblem) problems.push_back(note);
  }
  if (problems != palette_logged_) {
    log_.note(problems);
    palette_logged_ = std::move(problems);
  }
}

std::optional<std::string> NodeScreens::done_by_hand(
    NodeState& state, platform::Folder& text_folder) {
  const std::vector<screen::ScreenFile>& files = state.written->files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const screen::ScreenFile& file = files[i];
    std::optional<platform::FileStamp>& stamp = state.stamps[i];
    // No regular file there (deleted, or a link or FIFO put in its place).
    const std::optional<platform::FileStamp> now = text_folder.stamp(file.name);
    if (!now) return file.name + " removed by hand";
    if (now == stamp && settled(*now)) continue;
    // Touched: the bytes decide. One byte more than the file tells a
    // longer file from it.
    const auto bytes =
        platform::read_prefix(text_folder, file.name, file.bytes.size() + 1);
    if (!bytes || *bytes != file.bytes) return file.name + " changed by hand";
    stamp = now;
  }
  return std::nullopt;
}

bool NodeScreens::hold_put_back(NodeState& state) {
  const Clock::time_point now = clock_();
  if (state.put_back_at && now < *state.put_back_at + kPutBackEvery) {
    state.held = true;
    return true;
  }
  state.put_back_at = now;
  return false;
}

void NodeScreens::log_put_back(int node, const std::string& cause,
                               const screen::PreparedScreen& screen) {
  NodeState& state = nodes_[node];
  const Clock::time_point now = clock_();
  if (cause == state.put_back_cause &&
      now < state.put_back_logged_at + kLogTheSameEvery) {
    ++state.put_backs_unlogged;
    return;
  }
  log_counted_put_backs();
  state.put_backs_unlogged = 0;
  state.put_back_cause = cause;
  state.put_back_logged_at = now;
  log_.note(node_prefix(node) +
            (screen.caller.empty() ? std::string("no caller") : screen.caller) +
            " - " + screen.files.front().dos_path + " (put back: " + cause +
            ")");
}

void NodeScreens::log_counted_put_backs() {
  const Clock::time_point now = clock_();
  for (int node = driver::kFirstNode; node <= driver::kLastNode; ++node) {
    NodeState& state = nodes_[node];
    if (state.put_backs_unlogged == 0 ||
        now < state.put_back_logged_at + kLogTheSameEvery) {
      continue;
    }
    log_.note(node_prefix(node) + state.put_back_cause + " " +
              std::to_string(state.put_backs_unlogged) +
              (state.put_backs_unlogged == 1 ? " more time" : " more times") +
              " in the last minute - put back");
    state.put_backs_unlogged = 0;
    state.put_back_logged_at = now;
  }
}

bool NodeScreens::refresh_node(
    int node,
    const platform::Expected<screen::PreparedScreen, screen::ScreenFailure>&
        prepared,
    const radata::Board& board, Pass pass) {
  const bool changed = pass == Pass::kChanged;
  request_.node_number = static_cast<std::int16_t>(node);
  NodeState& state = nodes_[node];
  if (!prepared) {
    if (changed) {
      report_failure(node, prepared.error().where_and_why);
      state.trails.clear();
    }
    return changed;
  }
  const bool same_screen = state.written == *prepared;
  if (same_screen == changed) return false;
  // A screen that has a place has a text folder to go into.
  const screen::ScreenFile& first = prepared->files.front();
  platform::Folder& folder =
      text_folder(platform::folder_of(first.host_path, first.name));
  std::optional<std::string> by_hand;
  // Held again below where it is still to wait.
  state.held = false;
  if (same_screen) {
    by_hand = done_by_hand(state, folder);
    if (!by_hand || hold_put_back(state)) return true;
  }
  const screen::PutScreen put = screen::put_screen_in_place(folder, *prepared);
  if (!put.outcome) {
    failed_to_put(node, put.outcome.error(), board, folder);
    // Any change in the folder (space freed, a permission mended) may let
    // the screen be written: it is tried again then.
    state.trails = trails_.take_trails();
    state.trails.push_back(trails_.trail_to(folder));
    return true;
  }
  if (!state.failure.empty()) {
    log_.note(node_prefix(node) + "the screen can be written again");
  }
  state.removal_failure.clear();
  // Without "/ASC", a plain text of vemo's from a run with it goes, and a
  // screen in another letter case; looked for with a node's first screen,
  // not at every change or put-back.
  if (!state.written) {
    if (const auto removed = screen::remove_plain_text_left_behind(
            &folder, board.screen_folder, request_)) {
      log_.note(node_prefix(node) + removed->text);
    }
    if (put.new_at_its_name) {
      for (const radata::Note& note :
           screen::remove_screens_in_other_cases(folder, *prepared)) {
        log_.note(node_prefix(node) + note.text);
      }
    }
  }
  std::vector<std::string> put_paths;
  add_paths(prepared->files, put_paths);
  waiter_.moved_in_by_caller(put_paths);
  log_put(node, *prepared, put, board, by_hand);
  // The stamps of the files as written, not of whatever has their names by
  // now.
  state.stamps = *put.outcome;
  state.written = *prepared;
  state.failure.clear();
  return true;
}

void NodeScreens::failed_to_put(int node, const screen::ScreenFailure& failure,
                                const radata::Board& board,
                                platform::Folder& folder) {
  NodeState& state = nodes_[node];
  report_failure(node, failure.where_and_why);
  if (failure.read_only && state.written) lost_text_folder_ = true;
  if (failure.read_only) {
    if (auto elsewhere = unit_writes_elsewhere()) {
      report(unit_hint_logged_, *elsewhere);
    }
  }
  // Until the screen can be written, the board must not show the previous
  // caller's: the node's earlier files are removed where they can be (the
  // plain text alone, where the new screen is in place).
  for (const radata::Note& note : screen::remove_earlier_screens(
           &folder, board.screen_folder, request_, !failure.screen_in_place)) {
    // Said once, though tried at every refresh, where it cannot be done.
    if (note.kind == radata::NoteKind::kProblem) {
      report(state.removal_failure, node_prefix(node) + note.text);
    } else {
      log_.note(node_prefix(node) + note.text);
    }
  }
  if (!failure.screen_in_place) state.written.reset();
}

void NodeScreens::log_put(int node, const screen::PreparedScreen& screen,
                          const screen::PutScreen& put,
                          const radata::Board& board,
                          const std::optional<std::string>& by_hand) {
  // Notes are logged only with a screen that is written: the files are
  // read again at every change, and the same notes each time would bury
  // what the log is for. Routine notes are left out: the screen's own line
  // says as much.
  for (const auto* notes : {&board.screen_folder.notes, &put.notes}) {
    for (const radata::Note& note : *notes) {
      if (note.kind == radata::NoteKind::kProblem) {
        log_.note(node_prefix(node) + note.text);
      }
    }
  }
  // The same screen again means someone else deleted, replaced or changed
  // it: the log says so, as it is not the board's doing.
  if (by_hand) {
    log_put_back(node, *by_hand, screen);
    return;
  }
  log_.note(node_prefix(node) +
            (screen.caller.empty() ? std::string("no caller") : screen.caller) +
            " - " + screen.files.front().dos_path);
}

platform::Folder& NodeScreens::text_folder(const std::string& host_path) {
  if (!text_folder_ || host_path != text_folder_path_) {
    text_folder_ = screen::open_text_folder(root(), host_path);
    text_folder_path_ = host_path;
    if (claim_) refused_ = claim_(*text_folder_);
  }
  return *text_folder_;
}

void NodeScreens::forget() {
  // Which nodes were served stays: a node whose record went still gets
  // the screen without a caller.
  for (NodeState& state : nodes_) {
    NodeState fresh;
    fresh.served = state.served;
    state = std::move(fresh);
  }
  config_.reset();
  palette_.reset();
  palette_logged_.clear();
  board_failure_.clear();
  retry_interval_ = std::chrono::milliseconds{0};
}

void NodeScreens::report_failure(int node, const std::string& text) {
  std::string& slot = nodes_[node].failure;
  if (slot == text) return;
  slot = text;
  new_failures_.push_back({node, text});
}

void NodeScreens::log_failures() {
  // One line for the nodes that fail for one cause: their texts differ
  // only in the node's own number in its files' names.
  struct Cause {
    std::string text;   // with "<node>" for the node's number
    std::string first;  // as the first node has it
    std::vector<int> nodes;
  };
  std::vector<Cause> causes;
  for (const auto& [node, text] : new_failures_) {
    const std::string cause = with_node_placeholder(text, node);
    auto same = std::find_if(causes.begin(), causes.end(),
                             [&](const Cause& c) { return c.text == cause; });
    if (same == causes.end()) {
      causes.push_back({cause, text, {node}});
    } else {
      same->nodes.push_back(node);
    }
  }
  for (const Cause& cause : causes) {
    if (cause.nodes.size() == 1) {
      log_.note(node_prefix(cause.nodes.front()) + cause.first);
      continue;
    }
    std::string nodes = "nodes ";
    for (const int node : cause.nodes) {
      nodes +=
          std::to_string(node) + (node == cause.nodes.back() ? ": " : ", ");
    }
    log_.note(nodes + cause.text);
  }
  new_failures_.clear();
}

std::optional<std::string> NodeScreens::unit_writes_elsewhere() const {
  const auto unit = environment_.get("VEMO_UNIT");
  const auto writable = environment_.get("VEMO_UNIT_WRITABLE");
  if (!unit || !writable || text_folder_path_.empty()) return std::nullopt;
  std::string folder = text_folder_path_;
  if (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  const std::string may(*writable);
  if (folder == may || folder.starts_with(may + "/")) return std::nullopt;
  return std::string(*unit) + " may write " + may +
         " alone, and CONFIG.RA sends the screens to " + folder +
         " - start the unit named for that folder: systemctl enable --now "
         "\"vemo-watch@$(systemd-escape --path " +
         folder + ").service\"";
}

void NodeScreens::report(std::string& slot, const std::string& text) {
  if (slot == text) return;
  log_.note(text);
  slot = text;
}

}  // namespace vemo::watch
