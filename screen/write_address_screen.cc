#include "screen/write_address_screen.h"

#include <cstring>
#include <memory>

#include "dosformats/visible.h"
#include "radata/board_path.h"
#include "screen/address_text.h"

namespace vemo::screen {
namespace {

using platform::unexpected;
using radata::Failure;
using radata::Fatal;

// The template bytes of a screen: every template once, and the shadow,
// the blank box row and the row keeper as often again as they repeat.
constexpr std::size_t kPieceBytes =
    sizeof(ScreenTemplates) + sizeof(ScreenTemplates::shadow) +
    sizeof(ScreenTemplates::box_blank) + 4 * sizeof(ScreenTemplates::row_keep);

// Places `address` in `row`, with a note when it had to be cut.
void place(std::vector<Note>& notes, BoxRow& row, std::string_view address,
           std::string_view which, bool shown) {
  if (!place_address(row, address) && shown) {
    notes.push_back({std::string(which) +
                     " address too long for the screen - cut to 70 "
                     "characters..."});
  }
}

}  // namespace

std::string screen_file_bytes(const ScreenTemplates& t, bool no_handles) {
  // Assembled on the stack, with room for every byte to be an LF (each
  // becomes CR LF), and copied out once: the screen is made of some twenty
  // pieces, and growing a string piece by piece cost more than the copies.
  char assembled[2 * kPieceBytes];
  char* to = assembled;
  auto append = [&](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      for (std::size_t lf; (lf = piece.find('\n')) != piece.npos;) {
        std::memcpy(to, piece.data(), lf);
        to += lf;
        *to++ = '\r';
        *to++ = '\n';
        piece.remove_prefix(lf + 1);
      }
      std::memcpy(to, piece.data(), piece.size());
      to += piece.size();
    }
  };
  append({view(t.top_edge), view(t.title_bar), view(t.shadow),
          view(t.underline), view(t.band), view(t.box_top), view(t.box_blank),
          view(t.row_keep), view(t.name_line), view(t.row_keep)});
  if (!no_handles) append({view(t.handle_line), view(t.row_keep)});
  append({view(t.box_blank), view(t.row_keep), view(t.box_bottom),
          view(t.row_keep), view(t.footer_bar), view(t.shadow)});
  return std::string(assembled, to);
}

std::string screen_path(std::string_view output_directory, int node) {
  return std::string(output_directory) + "\\NETADDR" + std::to_string(node) +
         ".ANS";
}

MadeScreen make_screen(const Palette& palette, const radata::NodeUser& caller,
                       const ScreenRequest& request) {
  ScreenTemplates templates = default_templates();
  apply_palette(templates, palette);
  MadeScreen made;
  if (caller.name.empty() && caller.handle.empty()) {
    // Still written: the previous caller's addresses must not stay up for
    // whoever comes next.
    made.notes.push_back({"Node " + std::to_string(request.node_number) +
                              " has no caller in USERON.BBS...",
                          NoteKind::kRoutine});
  }
  place(made.notes, templates.name_line,
        address_text(caller.name, request.host_argument), "Name", true);
  place(made.notes, templates.handle_line,
        address_text(caller.handle, request.host_argument), "Handle",
        !request.no_handles);
  if (request.no_handles) {
    made.notes.push_back(
        {"/NOHANDLES options selected...", NoteKind::kRoutine});
  }
  made.bytes = screen_file_bytes(templates, request.no_handles);
  return made;
}

platform::Expected<PreparedScreen, Failure> prepare_address_screen(
    const platform::Environment& environment, Notes& notes,
    const Palette& palette, const ScreenRequest& request,
    const radata::Board& board) {
  const radata::ScreenFolder& folder = board.screen_folder;
  for (const std::string& note : folder.notes) notes.note(note);
  if (folder.problem) {
    return unexpected(Failure{Fatal::kScreenUnwritable, *folder.problem});
  }
  PreparedScreen screen;
  screen.dos_path = screen_path(folder.dos_path, request.node_number);
  auto host_path = radata::host_path_for(
      environment, {screen.dos_path, board.current_drive});
  if (!host_path) {
    return unexpected(Failure{Fatal::kScreenUnwritable, host_path.error()});
  }
  screen.host_path = std::move(*host_path);
  const radata::NodeUser caller = board.caller(request.node_number);
  MadeScreen made = make_screen(palette, caller, request);
  screen.caller = caller.name;
  screen.bytes = std::move(made.bytes);
  screen.content_notes = std::move(made.notes);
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
    Notes& notes, const Palette& palette, const ScreenRequest& request,
    const radata::Board& board) {
  auto screen =
      prepare_address_screen(environment, notes, palette, request, board);
  if (!screen) return screen.error();
  const auto put = put_screen_in_place(files, notes, *screen);
  if (!put) return put.error();
  return std::nullopt;
}

}  // namespace vemo::screen
