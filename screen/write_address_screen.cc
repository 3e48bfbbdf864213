#include "screen/write_address_screen.h"

#include <functional>
#include <memory>

#include "dosformats/dos_path.h"
#include "dosformats/visible.h"
#include "platform/host_conventions.h"
#include "radata/board_path.h"
#include "screen/address_text.h"
#include "screen/plain_screen.h"

namespace vemo::screen {
namespace {

using platform::unexpected;
using radata::Note;
using radata::NoteKind;

// The size of a screen file with the handle row, the most it takes: the
// changing templates once and the blank box row again, and the fixed ones,
// with their CR, as often as they stand in the file.
constexpr std::size_t kMostFileBytes =
    sizeof(ScreenTemplates) + sizeof(ScreenTemplates::box_blank) +
    (kTopEdgeSize + 1) + 2 * (kShadowSize + 1) + 5 * (kRowKeepSize + 1);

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
  // The fixed templates as the file holds them, worked out once; the
  // others as they are, for they hold no LF (a caller's name and the host
  // lose their control bytes, and colours are digits).
  std::string file;
  file.reserve(kMostFileBytes);
  const auto put = [&file](const auto& piece) {
    file.append(piece.data(), piece.size());
  };
  put(kTopEdge.in_file);
  put(t.title_bar);
  put(kShadow.in_file);
  put(t.underline);
  put(t.band);
  put(t.box_top);
  put(t.box_blank);
  put(kRowKeep.in_file);
  put(t.name_line);
  put(kRowKeep.in_file);
  if (!no_handles) {
    put(t.handle_line);
    put(kRowKeep.in_file);
  }
  put(t.box_blank);
  put(kRowKeep.in_file);
  put(t.box_bottom);
  put(kRowKeep.in_file);
  put(t.footer_bar);
  put(kShadow.in_file);
  return file;
}

std::string screen_name(int node, std::string_view extension) {
  std::string name = "NETADDR" + std::to_string(node);
  return name.append(extension);
}

std::optional<std::string> text_folder_host_path(
    const platform::Environment& environment,
    const radata::ScreenFolder& folder, char current_drive) {
  if (folder.problem) return std::nullopt;
  // Where node 1's screen goes, less its name: the folder of every node's.
  const auto host_path = radata::host_path_for(
      environment, {screen_path(folder.dos_path, 1), current_drive});
  if (!host_path) return std::nullopt;
  return platform::folder_of(*host_path, screen_name(1));
}

std::unique_ptr<platform::Folder> open_text_folder(
    const platform::Environment& environment, const radata::BoardRoot& root,
    const radata::ScreenFolder& folder, char current_drive) {
  const auto path = text_folder_host_path(environment, folder, current_drive);
  if (!path) return nullptr;
  return root.open_folder(*path);
}

std::string screen_path(std::string_view output_directory, int node,
                        std::string_view extension) {
  constexpr std::string_view kPrefix = "NETADDR";
  const std::string number = std::to_string(node);
  std::string path;
  path.reserve(output_directory.size() + 1 + kPrefix.size() + number.size() +
               extension.size());
  path.append(output_directory)
      .append(1, dosformats::joining_separator(output_directory,
                                               platform::host_path_rules()))
      .append(kPrefix)
      .append(number)
      .append(extension);
  return path;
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
  if (request.plain_text) {
    made.plain_bytes = plain_screen_bytes(templates, request.no_handles);
  }
  return made;
}

platform::Expected<PreparedScreen, ScreenFailure> prepare_address_screen(
    const platform::Environment& environment, const Palette& palette,
    const ScreenRequest& request, const radata::Board& board) {
  const radata::ScreenFolder& folder = board.screen_folder;
  if (folder.problem) {
    return unexpected(ScreenFailure{*folder.problem});
  }
  PreparedScreen screen;
  screen.dos_path = screen_path(folder.dos_path, request.node_number);
  auto host_path = radata::host_path_for(
      environment, {screen.dos_path, board.current_drive});
  if (!host_path) {
    return unexpected(ScreenFailure{host_path.error()});
  }
  screen.host_path = std::move(*host_path);
  screen.name = screen_name(request.node_number);
  if (request.plain_text) {
    screen.plain_name = screen_name(request.node_number, ".ASC");
    screen.plain_dos_path =
        screen_path(folder.dos_path, request.node_number, ".ASC");
    auto plain_host_path = radata::host_path_for(
        environment, {screen.plain_dos_path, board.current_drive});
    // The same folder as the screen's, so this holds wherever that did.
    if (plain_host_path) screen.plain_host_path = std::move(*plain_host_path);
  }
  const radata::NodeUser caller = board.caller(request.node_number);
  MadeScreen made = make_screen(palette, caller, request);
  screen.caller = caller.name;
  screen.bytes = std::move(made.bytes);
  screen.plain_bytes = std::move(made.plain_bytes);
  screen.content_notes = std::move(made.notes);
  return screen;
}

namespace {

// Writes `bytes` under a temporary name beside `host_path` and renames it
// into place; `opened` is called once the file could be made. A file of
// the replacement's own that stays behind is said in `notes`.
platform::Expected<std::optional<platform::FileStamp>, ScreenFailure> put_file(
    platform::Folder& folder, const std::string& name,
    const std::string& dos_path, std::string_view bytes,
    const std::function<void()>& opened, std::vector<Note>& notes) {
  const auto failed = [&](const platform::FileError& error) {
    return unexpected(
        ScreenFailure{radata::where_and_why(dos_path, error),
                      error.problem == platform::FileProblem::kReadOnly});
  };
  auto file = folder.create_replacement(name);
  if (!file) return failed(file.error());
  opened();
  if (auto error = (*file)->write(bytes)) return failed(*error);
  // Destroying an uncommitted file removes its temporary.
  if (auto error = (*file)->commit()) return failed(*error);
  if (const auto leftover = (*file)->leftover()) {
    notes.push_back({"Unable to remove earlier screen - " +
                     radata::where_and_why(leftover->path, *leftover)});
  }
  return (*file)->stamp();
}

}  // namespace

PutScreen put_screen_in_place(platform::Folder& text_folder,
                              const PreparedScreen& screen) {
  PutScreen put{{}, ScreenStamps{}};
  // The content's notes once the screen's file could be made; what stays
  // of an earlier file after each commit, after them.
  const auto said = [&] { put.notes = screen.content_notes; };
  auto stamp = put_file(text_folder, screen.name, screen.dos_path, screen.bytes,
                        said, put.notes);
  if (!stamp) {
    put.outcome = unexpected(stamp.error());
    return put;
  }
  ScreenStamps stamps{*stamp, std::nullopt};
  if (!screen.plain_host_path.empty()) {
    // The screen first, then its plain text: a failure in between leaves
    // the new screen in place.
    auto plain = put_file(
        text_folder, screen.plain_name, screen.plain_dos_path,
        screen.plain_bytes, [] {}, put.notes);
    if (!plain) {
      ScreenFailure failure = plain.error();
      failure.screen_in_place = true;
      put.outcome = unexpected(std::move(failure));
      return put;
    }
    stamps.plain = *plain;
  }
  put.outcome = stamps;
  return put;
}

WrittenScreen write_address_screen(const platform::Environment& environment,
                                   platform::Folder* text_folder,
                                   const Palette& palette,
                                   const ScreenRequest& request,
                                   const radata::Board& board) {
  WrittenScreen written{board.screen_folder.notes, std::nullopt};
  auto screen = prepare_address_screen(environment, palette, request, board);
  if (!screen) {
    written.failure = screen.error();
    return written;
  }
  // A screen that has a place has a text folder to go into.
  PutScreen put = put_screen_in_place(*text_folder, *screen);
  written.notes.insert(written.notes.end(), put.notes.begin(), put.notes.end());
  if (!put.outcome) written.failure = put.outcome.error();
  return written;
}

namespace {

// Removes the file `name` of the text folder, whose DOS path is
// `dos_path`; the note to say of it.
std::optional<Note> remove_earlier(platform::Folder& text_folder,
                                   const std::string& name,
                                   const std::string& dos_path) {
  const auto removed = text_folder.remove_file(name);
  if (!removed) {
    switch (removed.error().problem) {
      // No screen can stand there: a folder does, or the way is no
      // folder's.
      case platform::FileProblem::kIsAFolder:
      case platform::FileProblem::kNotAFolder:
      case platform::FileProblem::kFolderMissing:
      case platform::FileProblem::kNoSuchFile:
        return std::nullopt;
      default:
        return Note{"Unable to remove earlier screen - " +
                    radata::where_and_why(dos_path, removed.error())};
    }
  }
  if (!*removed) return std::nullopt;
  return Note{
      "Earlier screen removed - " + dosformats::visible(dos_path) + "...",
      NoteKind::kRoutine};
}

// The same for the plain text `name`, only where vemo wrote it (its frame
// and heading): a run without "/ASC" must not leave the previous caller's
// addresses to every caller without ANSI, but a file the sysop made by
// hand is theirs.
std::optional<Note> remove_own_plain_text(platform::Folder& text_folder,
                                          const std::string& name,
                                          const std::string& dos_path) {
  const auto bytes =
      platform::read_prefix(text_folder, name, kMostPlainScreenBytes + 1);
  if (!bytes || !is_plain_screen(*bytes)) return std::nullopt;
  return remove_earlier(text_folder, name, dos_path);
}

}  // namespace

std::vector<Note> remove_earlier_screens(platform::Folder* text_folder,
                                         const radata::ScreenFolder& folder,
                                         const ScreenRequest& request,
                                         bool screen_too) {
  std::vector<Note> notes;
  if (folder.problem || text_folder == nullptr) return notes;
  const int node = request.node_number;
  if (screen_too) {
    if (auto note = remove_earlier(*text_folder, screen_name(node),
                                   screen_path(folder.dos_path, node))) {
      notes.push_back(std::move(*note));
    }
  }
  const std::string plain = screen_name(node, ".ASC");
  const std::string plain_dos_path = screen_path(folder.dos_path, node, ".ASC");
  if (auto note =
          request.plain_text
              ? remove_earlier(*text_folder, plain, plain_dos_path)
              : remove_own_plain_text(*text_folder, plain, plain_dos_path)) {
    notes.push_back(std::move(*note));
  }
  return notes;
}

std::optional<Note> remove_plain_text_left_behind(
    platform::Folder* text_folder, const radata::ScreenFolder& folder,
    const ScreenRequest& request) {
  if (request.plain_text || folder.problem || text_folder == nullptr) {
    return std::nullopt;
  }
  const int node = request.node_number;
  return remove_own_plain_text(*text_folder, screen_name(node, ".ASC"),
                               screen_path(folder.dos_path, node, ".ASC"));
}

}  // namespace vemo::screen
