// vemo-watch: keeps every node's NETADDR<node>.ANS current for boards whose
// DOS side can start no program of the host. It sees the
// board write USERON.BBS as a caller logs in and puts the new screen in
// place at once, so the board shows it as if vemo had run.
#include <string>
#include <string_view>
#include <vector>

#include "dosformats/cp437.h"
#include "dosformats/visible.h"
#include "driver/node_screens.h"
#include "driver/notes.h"
#include "driver/version.h"
#include "driver/watch_command_line.h"
#include "platform/board_user.h"
#include "platform/change_waiter.h"
#include "platform/environment.h"
#include "platform/folder_lock.h"
#include "platform/host_file_system.h"
#include "platform/interrupts.h"
#include "platform/standard_streams.h"
#include "radata/board_path.h"

namespace {

using namespace vemo;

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

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  platform::ignore_write_signals();
  Log log;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  const auto command = driver::parse_watch_command(args);
  if (!command) {
    log.note(command.error().text);
    return 1;
  }
  if (command->action == driver::WatchCommand::Action::kHelp) {
    return platform::write_standard_output(driver::kWatchUsage) ? 0 : 1;
  }
  if (command->action == driver::WatchCommand::Action::kVersion) {
    const std::string version =
        "vemo-watch " + std::string(driver::kProgramVersion) + "\n";
    return platform::write_standard_output(version) ? 0 : 1;
  }

  driver::say_command_line_slips(
      command->request.host_argument, command->options,
      [&log](const std::string& slip) { log.note(slip); });

  const platform::HostEnvironment environment;
  // The environment does not change while the service runs: a drive that
  // is not mapped now never will be.
  const auto system_folder = radata::locate_system_folder(environment);
  if (!system_folder) {
    log.note(system_folder.error().where_and_why);
    return 1;
  }
  // Run by root, the board's own user from here on, before any of its
  // files is opened.
  platform::HostFileSystem files;
  const auto access =
      platform::take_on_board_user(system_folder->host_path, files);
  if (!access) {
    log.note(access.error());
    return 1;
  }
  if (const std::string described =
          platform::describe(*access, system_folder->host_path);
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
  // One watcher per text folder: the first holds a lock in it for as long
  // as it runs, and keeps it as the folder changes.
  // A lock file that cannot be made (a folder the board's user may not
  // write) is no reason to stop: it is said once and tried again.
  std::unique_ptr<platform::FolderLock> lock;
  std::string locked_folder;
  std::string lock_problem;
  // Whether a folder on the way to the board's files may have changed
  // since they were last read (see below).
  bool folders_changed = true;
  driver::NodeScreens screens(
      environment, files, log, *system_folder, command->request,
      [&](const std::string& folder) -> std::optional<std::string> {
        // A text folder replaced by another under the same name is a new
        // folder, whose lock is taken anew; one named another way (another
        // letter case, through a link) may be the folder already locked,
        // whose lock file must not be opened a second time: closing that
        // descriptor would let the lock go.
        if (lock && folder == locked_folder && !folders_changed) {
          return std::nullopt;
        }
        if (lock && lock->guards(folder)) {
          locked_folder = folder;
          return std::nullopt;
        }
        auto taken = platform::lock_folder(folder, *access);
        if (!taken) {
          if (taken.error().held_by_another) return taken.error().text;
          if (taken.error().text != lock_problem) log.note(taken.error().text);
          lock_problem = taken.error().text;
          return std::nullopt;
        }
        lock = std::move(*taken);
        locked_folder = folder;
        lock_problem.clear();
        return std::nullopt;
      });
  log.note(command->poll_milliseconds
               ? "watching " + system_folder->dos_path + " every " +
                     std::to_string(*command->poll_milliseconds) + " ms"
               : "watching " + system_folder->dos_path);
  std::string watch_problem;
  // A folder first watched after the files were read may have changed in
  // between: then they are read again at once, a few times at most, before
  // waiting.
  constexpr int kMostRereads = 3;
  int rereads = 0;
  while (true) {
    if (folders_changed) {
      screens.folders_may_have_changed();
      // The board's folder may have been replaced or re-pointed: its files
      // are found afresh, but the rights in use were chosen once, by the
      // owner of the folder then.
      if (const auto changed =
              platform::board_user_changed(*access, system_folder->host_path)) {
        log.note(*changed + " - ending, to be started again");
        return 1;
      }
    }
    const std::vector<std::string> interesting = screens.refresh();
    if (const auto& refused = screens.refused()) {
      log.note(*refused + " - ending");
      return 1;
    }
    const platform::Watching watching = (*waiter)->watch(interesting);
    (*waiter)->moved_in_by_caller(screens.put_in_place());
    const std::optional<std::string>& problem = watching.problem;
    if (problem && *problem != watch_problem) log.note(*problem);
    if (!problem && !watch_problem.empty()) {
      log.note("every folder is watched again");
    }
    watch_problem = problem.value_or("");
    if (screens.lost_its_text_folder()) {
      // The service's sandbox made the folder writable as it was at the
      // start; a folder made anew since is read-only to it until it starts
      // again, which the failure status asks of systemd.
      log.note(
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
    const platform::Wake wake =
        (*waiter)->wait(screens.milliseconds_to_retry());
    if (wake == platform::Wake::kStop) break;
    folders_changed = wake != platform::Wake::kChange;
    if (wake == platform::Wake::kReload) {
      log.note("reading everything again");
      screens.forget();
    }
  }
  log.note("stopped");
  return 0;
}
