#include "screen/write_address_screen.h"

#include <memory>

#include "dosformats/dos_text.h"
#include "dosformats/visible.h"
#include "radata/board_path.h"
#include "screen/address_text.h"
#include "screen/load_colour_file.h"

namespace vemo::screen {
namespace {

using platform::unexpected;
using radata::Failure;
using radata::Fatal;

// The file's size with the handle row: 1504 template bytes, 8 of them LF.
constexpr std::size_t kScreenFileBytes = 1512;

// Places `address` in `row`, with a note when it had to be cut.
void place(std::vector<Note>& notes, BoxRow& row, std::string_view address,
           std::string_view which, bool shown) {
  if (!place_address(row, address) && shown) {
    notes.push_back({std::string(which) +
                     " address too long for the screen - cut to 70 "
                     "characters..."});
  }
}

// Where the screen goes, as a DOS path. CONFIG.RA that names no output
// directory puts it in the root of the current drive, as DOS would; when
// RA names no drive there is no such root on this host (the host's own
// root is no place for it), so the screen has nowhere to go.
platform::Expected<std::string, Failure> screen_dos_path(
    Notes& notes, const ScreenRequest& request, const radata::RaFiles& board) {
  const std::string directory = radata::output_directory(board.config);
  const std::string path = screen_path(directory, request.node_number);
  const std::string config = dosformats::visible(radata::config_path(board));
  if (radata::output_directory_cut_short(board.config)) {
    notes.note(config + " has only " + std::to_string(board.config.size()) +
               " bytes, which cut its text folder short to " +
               dosformats::visible(directory) + "...");
  }
  if (!directory.empty()) return path;
  const std::string problem = radata::holds_output_directory(board.config)
                                  ? config + " names no text folder"
                                  : config + " has only " +
                                        std::to_string(board.config.size()) +
                                        " bytes, too few to name a text folder";
  if (const char drive = board.current_drive(); drive != 0) {
    notes.note(problem + " - the screen goes to the root of drive " +
               std::string(1, drive) + ":...");
    return path;
  }
  return unexpected(
      Failure{Fatal::kScreenUnwritable,
              problem + ", and RA names no drive whose root could take the "
                        "screen..."});
}

}  // namespace

std::string screen_file_bytes(const ScreenTemplates& t, bool no_handles) {
  std::string screen;
  screen.reserve(kScreenFileBytes);
  auto append = [&](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      dosformats::append_dos_text(screen, piece);
    }
  };
  append({view(t.top_edge), view(t.title_bar), view(t.shadow),
          view(t.underline), view(t.band), view(t.box_top), view(t.box_blank),
          view(t.row_keep), view(t.name_line), view(t.row_keep)});
  if (!no_handles) append({view(t.handle_line), view(t.row_keep)});
  append({view(t.box_blank), view(t.row_keep), view(t.box_bottom),
          view(t.row_keep), view(t.footer_bar), view(t.shadow)});
  return screen;
}

std::string screen_path(std::string_view output_directory, int node) {
  return std::string(output_directory) + "\\NETADDR" + std::to_string(node) +
         ".ANS";
}

platform::Expected<PreparedScreen, Failure> prepare_address_screen(
    const platform::Environment& environment, platform::FileSystem& files,
    Notes& notes, const ScreenRequest& request, const radata::RaFiles& board) {
  ScreenTemplates templates = default_templates();
  load_colour_file(environment, files, notes,
                   {request.colour_file_path, board.current_drive()},
                   templates);

  PreparedScreen screen;
  auto dos_path = screen_dos_path(notes, request, board);
  if (!dos_path) return unexpected(dos_path.error());
  screen.dos_path = std::move(*dos_path);
  auto host_path = radata::host_path_for(
      environment, {screen.dos_path, board.current_drive()});
  if (!host_path) {
    return unexpected(Failure{Fatal::kScreenUnwritable, host_path.error()});
  }
  screen.host_path = std::move(*host_path);

  const radata::NodeUser user =
      radata::node_user(board.useron, request.node_number);
  screen.caller = user.name;
  std::vector<Note>& later = screen.content_notes;
  if (user.name.empty() && user.handle.empty()) {
    // Still written: the previous caller's addresses must not stay up for
    // whoever comes next.
    later.push_back({"Node " + std::to_string(request.node_number) +
                         " has no caller in USERON.BBS...",
                     NoteKind::kRoutine});
  }
  place(later, templates.name_line,
        address_text(user.name, request.host_argument), "Name", true);
  place(later, templates.handle_line,
        address_text(user.handle, request.host_argument), "Handle",
        !request.no_handles);
  if (request.no_handles) {
    later.push_back({"/NOHANDLES options selected...", NoteKind::kRoutine});
  }
  screen.bytes = screen_file_bytes(templates, request.no_handles);
  return screen;
}

platform::Expected<std::optional<platform::FileStamp>, Failure>
put_screen_in_place(platform::FileSystem& files, Notes& notes,
                    const PreparedScreen& screen) {
  const auto failed = [&](const platform::FileError& error) {
    return Failure{Fatal::kScreenUnwritable,
                   radata::where_and_why(screen.dos_path, error),
                   error.problem == platform::FileProblem::kReadOnly};
  };
  auto file = files.create_replacement(screen.host_path);
  if (!file) return unexpected(failed(file.error()));
  for (const Note& note : screen.content_notes) {
    notes.note(note.text, note.kind);
  }
  if (auto error = (*file)->write(screen.bytes)) {
    return unexpected(failed(*error));
  }
  // Destroying an uncommitted file removes its temporary.
  if (auto error = (*file)->commit()) return unexpected(failed(*error));
  return (*file)->stamp();
}

std::optional<Failure> write_address_screen(
    const platform::Environment& environment, platform::FileSystem& files,
    Notes& notes, const ScreenRequest& request, const radata::RaFiles& board) {
  auto screen =
      prepare_address_screen(environment, files, notes, request, board);
  if (!screen) return screen.error();
  const auto put = put_screen_in_place(files, notes, *screen);
  if (!put) return put.error();
  return std::nullopt;
}

}  // namespace vemo::screen
