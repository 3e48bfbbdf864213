#include "driver/program.h"

#include "dosformats/dos_text.h"
#include "dosformats/visible.h"
#include "driver/console_texts.h"
#include "driver/fatal.h"
#include "driver/node_number.h"
#include "driver/notes.h"
#include "driver/out_of_memory.h"
#include "driver/version.h"
#include "platform/standard_streams.h"
#include "radata/board.h"
#include "radata/board_path.h"
#include "radata/board_root.h"
#include "screen/write_address_screen.h"

namespace vemo::driver {
namespace {

// Each note of the screen code as a status line.
class ConsoleNotes final : public Notes {
 public:
  explicit ConsoleNotes(platform::Console& console) : console_(console) {}

 private:
  void take(std::string_view text, radata::NoteKind) override {
    show_status(console_, text);
  }

  platform::Console& console_;
};

// Ends a normal run: the line break on standard output, which a DOS text
// stream writes as CR CR LF, then the cursor back.
int finish(platform::Console& console) {
  static constexpr auto kLineBreak = dosformats::dos_text<"\r\n">();
  // The console's text goes out first, so that on a terminal the line break
  // follows it rather than coming before.
  console.flush();
  const bool written = platform::write_standard_output(
      std::string_view(kLineBreak.data(), kLineBreak.size()));
  if (!written) show_status(console, "Unable to write to standard output...");
  console.restore_cursor();
  // A console that could not be written to (a full disk under the log, a
  // reader that went away) is no success either, as for standard output.
  return written && !console.lost_text() ? 0 : 1;
}

// The usage or the version as plain text on `output`: 0 when it all got
// there.
int show_plainly(PlainRequest request, platform::Console& output) {
  if (request == PlainRequest::kUsage) {
    show_title(output);
    show_usage(output);
    show_contact(output);
  } else {
    output.print("vemo ");
    output.print(kProgramVersion);
  }
  output.print("\n");
  output.flush();
  return output.lost_text() ? 1 : 0;
}

// Where a run that fails once it knows the text folder stands: it first
// removes the node's earlier screen, which would show the next caller the
// previous caller's name and addresses. With `screen_in_place` (only the
// plain text beside it failed) the screen is the new caller's, and stays.
struct ScreenPlace {
  platform::Console& console;
  const screen::ScreenRequest& request;
  const radata::ScreenFolder& folder;
  platform::Folder* text_folder;

  [[noreturn]] void fail(Fatal fatal, std::string_view where_and_why,
                         bool screen_in_place = false) const {
    if (!where_and_why.empty()) show_status(console, where_and_why);
    for (const radata::Note& removal : screen::remove_earlier_screens(
             text_folder, folder, request, !screen_in_place)) {
      show_status(console, removal.text);
    }
    // The fixed message speaks of the screen; say that it is in place.
    if (screen_in_place) {
      show_status(console, "New screen in place - " +
                               dosformats::visible(screen::screen_path(
                                   folder.dos_path, request.node_number)) +
                               "; only its plain text could not be written...");
    }
    driver::fail(console, fatal);
  }
};

// The board as a run read it: its system folder, opened once, from which
// its other files are reached, and what CONFIG.RA and USERON.BBS hold.
struct ReadBoard {
  radata::SystemFolder folder;
  std::string host_path;
  platform::BoardFolder opened;
  radata::Board board;

  radata::BoardRoot root(platform::FileSystem& files) {
    return radata::BoardRoot(files, platform::pointer_to(opened.folder),
                             host_path);
  }
};

// Reads the board for the request's node, or ends the run with the fixed
// message of the step that failed.
ReadBoard read_board(platform::Host& host, const screen::ScreenRequest& state) {
  platform::Console& console = host.console;
  at_step(Fatal::kRaNotSet, "reading RA");
  auto folder = radata::locate_system_folder(host.environment);
  if (!folder) fail(console, folder.error());
  at_step(Fatal::kConfigUnreadable, "reading CONFIG.RA");
  // Run by root, the board's own user from here on: before any of the
  // board's files is opened. Both are read from the folder opened here.
  std::string host_path = radata::folder_host_path(host.environment, *folder);
  auto opened = host.open_board_folder(host_path);
  if (!opened) fail(console, Fatal::kConfigUnreadable, opened.error() + "...");
  ReadBoard read{
      std::move(*folder), std::move(host_path), std::move(*opened), {}};
  auto board = radata::load_board(
      *read.opened.folder, read.folder, state.node_number,
      [](radata::BoardProblem reading) {
        if (reading == radata::BoardProblem::kUseronUnreadable) {
          at_step(Fatal::kUseronUnreadable, "reading USERON.BBS");
        }
      });
  // A lack of memory as a failed read is reported (the earlier screens
  // removed) is that step's, not the next one's.
  if (!board) {
    if (const auto& screen_folder = board.error().screen_folder) {
      const auto path = screen::text_folder_host_path(
          host.environment, *screen_folder, read.folder.current_drive);
      auto text_folder =
          path ? screen::open_text_folder(read.root(host.files), *path)
               : platform::FolderHandle();
      ScreenPlace{console, state, *screen_folder,
                  platform::pointer_to(text_folder)}
          .fail(fatal_for(board.error().problem), board.error().where_and_why);
    }
    fail(console, board.error());
  }
  at_step(Fatal::kBadHostname, "reading the host name");
  read.board = std::move(*board);
  return read;
}

// Makes the screen for the caller on the request's node of `read` and puts
// it in place, or ends the run with the fixed message of the step that
// failed; `command` for the host argument and the options after it.
int put_screen(platform::Host& host, const Command& command,
               screen::ScreenRequest& state, ReadBoard& read) {
  platform::Console& console = host.console;
  const radata::Board& board = read.board;
  const radata::BoardRoot root = read.root(host.files);
  // Mapped and walked to once, for every file the run writes or removes
  // there.
  const auto text_path = screen::text_folder_host_path(
      host.environment, board.screen_folder, board.current_drive);
  auto text_folder = text_path ? screen::open_text_folder(root, *text_path)
                               : platform::FolderHandle();
  const ScreenPlace place{console, state, board.screen_folder,
                          platform::pointer_to(text_folder)};
  // A lack of memory from here on is a failure like any other.
  const std::function<void(Fatal, std::string_view)> fail_for_memory =
      [&place](Fatal fatal, std::string_view line) { place.fail(fatal, line); };
  fail_when_out_of_memory_with(&fail_for_memory);

  if (!is_valid_host_argument(command.host)) {
    place.fail(Fatal::kBadHostname, host_argument_slip(command.host));
  }
  state.host_argument = command.host;
  say_command_line_slips(
      command.host, command.options,
      [&console](const std::string& slip) { show_status(console, slip); });

  if (board.cut_record_node == state.node_number) {
    show_status(console, board.cut_record_note);
  }
  at_step(Fatal::kScreenUnwritable, "making the screen");
  // What the console holds so far goes out before the colour file is
  // opened: a file on a slow device (a network share) may keep the run
  // waiting there.
  console.flush();
  ConsoleNotes notes(console);
  const screen::Palette palette =
      screen::load_palette(host.environment, root,
                           {state.colour_file_path, board.current_drive,
                            radata::kColourFileSetting});
  notes.note(palette.notes);
  const screen::PutScreen written = screen::write_address_screen(
      text_path, platform::pointer_to(text_folder), palette, state, board);
  // The new screen is in place, or the failure below says so: a lack of
  // memory from here on must not remove it.
  fail_when_out_of_memory_with(nullptr);
  notes.note(written.notes);
  if (!written.outcome) {
    place.fail(Fatal::kScreenUnwritable, written.outcome.error().where_and_why,
               written.outcome.error().screen_in_place);
  }
  if (const auto removed = screen::remove_plain_text_left_behind(
          platform::pointer_to(text_folder), board.screen_folder, state)) {
    show_status(console, removed->text);
  }
  for (const std::string& note : host.files.take_notes()) {
    show_status(console, note);
  }
  return finish(console);
}

}  // namespace

int run_program(Arguments args, platform::Host& host) {
  const Command command = read_command(args);
  if (command.plain != PlainRequest::kNone) {
    return show_plainly(command.plain, host.standard_output);
  }
  platform::Console& console = host.console;
  fail_when_out_of_memory(console);
  console.hide_cursor();
  console.clear_screen();
  show_title(console);

  if (command.help) {
    show_usage(console);
    show_contact(console);
    return finish(console);
  }

  screen::ScreenRequest state;
  // Checked before anything is read: a bad node number never touches the
  // board's files.
  state.node_number = convert_node_number(command.node);
  if (!is_valid_node(state.node_number)) {
    fail(console, Fatal::kBadNodeNumber, node_number_slip(command.node));
  }
  // Taken now, as a failure from here on removes the files they name.
  apply_option_arguments(command.options, state);
  ReadBoard read = read_board(host, state);
  return put_screen(host, command, state, read);
}

}  // namespace vemo::driver
