// vemo-watch: keeps every node's NETADDR<node>.ANS current for boards whose
// DOS side can start no program of the host. It sees the
// board write USERON.BBS as a caller logs in and puts the new screen in
// place at once, so the board shows it as if vemo had run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosformats/cp437.h"
#include "dosformats/visible.h"
#include "driver/command_line.h"
#include "driver/notes.h"
#include "driver/version.h"
#include "platform/change_waiter.h"
#include "platform/environment.h"
#include "platform/folder_lock.h"
#include "platform/host_file_system.h"
#include "platform/interrupts.h"
#include "platform/standard_streams.h"
#include "platform/watcher_access.h"
#include "radata/board_path.h"
#include "watch/node_screens.h"
#include "watch/text_folder_claim.h"
#include "watch/watch_command_line.h"

namespace {

using namespace vemo;

// The exit status of a fault in the watcher's configuration (its command
// line, RA, a drive not mapped, a board whose user root will not take
// on), which starting it again cannot mend: its unit names it in
// RestartPreventExitStatus=, so that systemd stops there and shows it,
// rather than starting it every few seconds. It is sysexits.h's EX_CONFIG.
// Status 1 asks for a new start: after a change of the board's owner, or a
// text folder that the sandbox left read-only.
constexpr int kConfigurationFault = 78;

// One line on standard error for each thing worth knowing: plain text (a
// service's log, or a terminal it never leaves coloured), control bytes
// made visible and the board's code page 437 turned into UTF-8.
class Log final : public driver::Notes {
 private:
  void take(std::string_view text, radata::NoteKind) override {
    std::string line = "vemo-watch: ";
    dosformats::append_cp437_as_utf8(line, dosformats::visible(text));
    line += '\n';
    platform::write_standard_error(line);
  }
};

// Answers --help and --version, where asked: the exit status then.
std::optional<int> answer_plainly(const watch::WatchCommand& command) {
  if (command.action == watch::WatchCommand::Action::kHelp) {
    return platform::write_standard_output(watch::kWatchUsage) ? 0 : 1;
  }
  if (command.action == watch::WatchCommand::Action::kVersion) {
    const std::string version =
        "vemo-watch " + std::string(driver::kProgramVersion) + "\n";
    return platform::write_standard_output(version) ? 0 : 1;
  }
  return std::nullopt;
}

// What the watcher works with, once it is set up.
struct Watcher {
  const radata::SystemFolder& system_folder;
  const platform::BoardAccess& access;
  platform::ChangeWaiter& waiter;
  watch::TextFolderClaim& claim;
  watch::NodeScreens& screens;
  Log& log;
};

// Keeps the screens current until told to stop: each refresh is followed
// by a wait for the next change that may alter a screen. The exit status.
int keep_watching(Watcher& w) {
  std::string watch_problem;
  // A folder first watched after the files were read may have changed in
  // between: then they are read again at once, a few times at most, before
  // waiting.
  constexpr int kMostRereads = 3;
  int rereads = 0;
  // Whether a folder on the way to the board's files may have changed
  // since they were last read.
  bool folders_changed = true;
  while (true) {
    if (folders_changed) {
      w.screens.folders_may_have_changed();
      // The board's folder may have been replaced or re-pointed: its files
      // are found afresh, but the rights in use were chosen once, by the
      // owner of the folder then.
      if (const auto changed = platform::board_user_changed(
              w.access, w.system_folder.host_path)) {
        w.log.note(*changed + " - ending, to be started again");
        return 1;
      }
    }
    const std::vector<platform::Trail> interesting = w.screens.refresh();
    if (const auto& refused = w.screens.refused()) {
      w.log.note(*refused + " - ending");
      return 1;
    }
    const platform::Watching watching = w.waiter.watch(interesting);
    const std::optional<std::string>& problem = watching.problem;
    if (problem && *problem != watch_problem) w.log.note(*problem);
    if (!problem && !watch_problem.empty()) {
      w.log.note("every folder is watched again");
    }
    watch_problem = problem.value_or("");
    if (w.screens.lost_its_text_folder()) {
      // The service's sandbox made the folder writable as it was at the
      // start; a folder made anew since is read-only to it until it starts
      // again, which the failure status asks of systemd.
      w.log.note(
          "a text folder that took screens is read-only now - ending, "
          "to be started again");
      return 1;
    }
    if (watching.newly_watched && rereads < kMostRereads) {
      ++rereads;
      folders_changed = true;
      continue;
    }
    rereads = 0;
    // A screen someone keeps removing waits for its put-back: the changes
    // meanwhile, however many, are read together after it.
    if (const auto held = w.screens.milliseconds_held()) {
      const platform::Wake paused = w.waiter.pause(*held);
      if (paused == platform::Wake::kStop) break;
      if (paused == platform::Wake::kReload) {
        w.log.note("reading everything again");
        w.screens.forget();
        folders_changed = true;
        continue;
      }
    }
    const platform::Wake wake =
        w.waiter.wait(w.screens.milliseconds_to_retry());
    if (wake == platform::Wake::kStop) break;
    folders_changed = wake != platform::Wake::kChange;
    if (wake == platform::Wake::kReload) {
      w.log.note("reading everything again");
      w.screens.forget();
    }
  }
  w.log.note("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  platform::ignore_write_signals();
  Log log;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  const auto command = watch::parse_watch_command(args);
  if (!command) {
    log.note(command.error().text);
    return kConfigurationFault;
  }
  if (const auto answered = answer_plainly(*command)) return *answered;
  driver::say_command_line_slips(
      command->request.host_argument, command->options,
      [&log](const std::string& slip) { log.note(slip); });

  const platform::HostEnvironment environment;
  // The environment does not change while the service runs: a drive that
  // is not mapped now never will be.
  const auto system_folder = radata::locate_system_folder(environment);
  if (!system_folder) {
    std::string why = system_folder.error().where_and_why;
    if (system_folder.error().problem == radata::BoardProblem::kRaNotSet) {
      why += " (vemo-watch --help tells more)";
    }
    log.note(why);
    return kConfigurationFault;
  }
  // Run by root, the board's own user from here on, before any of its
  // files is opened.
  platform::HostFileSystem files;
  auto board = platform::open_board_folder(
      radata::folder_host_path(environment, *system_folder), files);
  if (!board) {
    log.note(board.error());
    return kConfigurationFault;
  }
  if (const std::string described = platform::describe(board->access);
      !described.empty()) {
    log.note(described);
  }
  // Signals are taken from here on, so that a screen being written when
  // one comes is finished first.
  auto waiter = platform::make_change_waiter(command->poll_milliseconds);
  if (!waiter) {
    log.note(waiter.error());
    return 1;
  }
  watch::TextFolderClaim claim(board->access, log);
  watch::NodeScreens screens(
      environment, files, platform::host_trail_keeper(), log, *system_folder,
      command->request, **waiter,
      [&claim](const platform::Folder& folder) { return claim.claim(folder); });
  screens.serve_from(std::move(board->folder));
  log.note(command->poll_milliseconds
               ? "watching " + system_folder->dos_path + " every " +
                     std::to_string(*command->poll_milliseconds) + " ms"
               : "watching " + system_folder->dos_path);
  Watcher watcher{*system_folder, board->access, **waiter, claim, screens, log};
  return keep_watching(watcher);
}
