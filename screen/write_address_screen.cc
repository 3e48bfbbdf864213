#include "screen/write_address_screen.h"

#include <charconv>
#include <memory>

#include "dosformats/visible.h"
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

// Why the file at `dos_path` could not be put in place.
ScreenFailure failure_at(const std::string& dos_path,
                         const platform::FileError& error) {
  return {radata::where_and_why(dos_path, error, radata::kTextFolderSetting),
          error.problem == platform::FileProblem::kReadOnly};
}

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
  // Made in place: the name of a node below 10,000 fits in the string
  // itself, with no number made as a string of its own first.
  char digits[12];
  const char* const end =
      std::to_chars(digits, digits + sizeof digits, node).ptr;
  std::string name = "NETADDR";
  name.append(digits, static_cast<std::size_t>(end - digits)).append(extension);
  return name;
}

namespace {

// The DOS path of the file `name` in the text folder `output_directory`.
std::string path_in(std::string_view output_directory, std::string_view name) {
  return radata::BoardFile{output_directory, name, {}}.dos_path();
}

}  // namespace

platform::Expected<std::string, ScreenFailure> text_folder_host_path(
    const platform::Environment& environment,
    const radata::ScreenFolder& folder, char current_drive) {
  if (folder.problem) return unexpected(ScreenFailure{*folder.problem});
  // Where node 1's screen goes, less its name: the folder of every node's.
  const std::string name = screen_name(1);
  const auto host_path = radata::host_path_for(
      environment, {path_in(folder.dos_path, name), current_drive,
                    radata::kTextFolderSetting});
  if (!host_path) return unexpected(ScreenFailure{host_path.error()});
  return platform::folder_of(*host_path, name);
}

platform::FolderHandle open_text_folder(const radata::BoardRoot& root,
                                        const std::string& host_path) {
  // Only vemo's own files are reached there.
  return root.open_folder(host_path, platform::NameMatching::kAsWritten);
}

std::string screen_path(std::string_view output_directory, int node,
                        std::string_view extension) {
  return path_in(output_directory, screen_name(node, extension));
}

PreparedScreen make_screen(const Palette& palette,
                           const radata::NodeUser& caller,
                           const ScreenRequest& request) {
  ScreenTemplates templates = default_templates();
  apply_palette(templates, palette);
  PreparedScreen made;
  std::vector<Note>& notes = made.content_notes;
  if (caller.name.empty() && caller.handle.empty()) {
    // Still written: the previous caller's addresses must not stay up for
    // whoever comes next.
    notes.push_back({"Node " + std::to_string(request.node_number) +
                         " has no caller in USERON.BBS...",
                     NoteKind::kRoutine});
  }
  place(notes, templates.name_line,
        address_text(caller.name, request.host_argument), "Name", true);
  place(notes, templates.handle_line,
        address_text(caller.handle, request.host_argument), "Handle",
        !request.no_handles);
  if (request.no_handles) {
    notes.push_back({"/NOHANDLES options selected...", NoteKind::kRoutine});
  }
  made.caller = caller.name;
  const int node = request.node_number;
  // Each made where it stays: its paths come with the text folder's.
  ScreenFile& screen = made.files.emplace_back();
  screen.name = screen_name(node);
  screen.bytes = screen_file_bytes(templates, request.no_handles);
  if (request.plain_text) {
    ScreenFile& plain = made.files.emplace_back();
    plain.name = screen_name(node, ".ASC");
    plain.bytes = plain_screen_bytes(templates, request.no_handles);
  }
  return made;
}

platform::Expected<PreparedScreen, ScreenFailure> prepare_address_screen(
    const platform::Expected<std::string, ScreenFailure>& text_folder,
    const Palette& palette, const ScreenRequest& request,
    const radata::Board& board) {
  if (!text_folder) return unexpected(text_folder.error());
  PreparedScreen screen =
      make_screen(palette, board.caller(request.node_number), request);
  // The plain text lies in the same folder as the screen, so its path
  // maps wherever the screen's did.
  for (ScreenFile& file : screen.files) {
    file.dos_path = path_in(board.screen_folder.dos_path, file.name);
    file.host_path = *text_folder + file.name;
  }
  return screen;
}

namespace {

// Writes `bytes` into `file` (a replacement just made) and puts it in
// place under the name of `dos_path`; a file of the replacement's own
// that stays behind is said in `notes`. Returns why it failed, if it did.
std::optional<ScreenFailure> write_and_commit(platform::OutputFile& file,
                                              const ScreenFile& screen_file,
                                              std::vector<Note>& notes) {
  if (auto error = file.write(screen_file.bytes)) {
    return failure_at(screen_file.dos_path, *error);
  }
  // Destroying an uncommitted file removes its temporary.
  if (auto error = file.commit()) {
    return failure_at(screen_file.dos_path, *error);
  }
  if (const auto leftover = file.leftover()) {
    notes.push_back({"Unable to remove earlier screen - " +
                     radata::where_and_why(leftover->path, *leftover,
                                           radata::kTextFolderSetting)});
  }
  return std::nullopt;
}

// Puts the `index`-th file of a screen in place in `text_folder`, its
// stamp in `put` where the host keeps them; the first file also takes the
// screen's content notes. Returns why it failed, if it did.
std::optional<ScreenFailure> put_file(platform::Folder& text_folder,
                                      const PreparedScreen& screen,
                                      std::size_t index, PutScreen& put) {
  const ScreenFile& file = screen.files[index];
  auto made = text_folder.create_replacement(file.name);
  if (!made) return failure_at(file.dos_path, made.error());
  if (index == 0) {
    put.notes = screen.content_notes;
#if VEMO_NAMES_TELL_CASE_APART
    put.new_at_its_name = !(*made)->found_at_its_name();
#endif
  }
  if (auto failure = write_and_commit(**made, file, put.notes)) return failure;
#if VEMO_HOLDS_FOLDERS_OPEN
  (*put.outcome)[index] = (*made)->stamp();
#endif
  return std::nullopt;
}

}  // namespace

PutScreen put_screen_in_place(platform::Folder& text_folder,
                              const PreparedScreen& screen) {
  PutScreen put{{}, ScreenStamps{}};
  for (std::size_t index = 0; index < screen.files.size(); ++index) {
    if (auto failure = put_file(text_folder, screen, index, put)) {
      // A failure after the first file leaves the new screen in place.
      failure->screen_in_place = index > 0;
      put.outcome = unexpected(std::move(*failure));
      return put;
    }
  }
  return put;
}

PutScreen write_address_screen(
    const platform::Expected<std::string, ScreenFailure>& text_folder_path,
    platform::Folder* text_folder, const Palette& palette,
    const ScreenRequest& request, const radata::Board& board) {
  auto screen =
      prepare_address_screen(text_folder_path, palette, request, board);
  if (!screen) {
    return PutScreen{board.screen_folder.notes, unexpected(screen.error())};
  }
  // A screen that has a place has a text folder to go into.
  PutScreen put = put_screen_in_place(*text_folder, *screen);
  put.notes.insert(put.notes.begin(), board.screen_folder.notes.begin(),
                   board.screen_folder.notes.end());
#if VEMO_NAMES_TELL_CASE_APART
  if (put.outcome && put.new_at_its_name) {
    for (Note& note : remove_screens_in_other_cases(*text_folder, *screen)) {
      put.notes.push_back(std::move(note));
    }
  }
#endif
  return put;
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
                    radata::where_and_why(dos_path, removed.error(),
                                          radata::kTextFolderSetting)};
    }
  }
  if (!*removed) return std::nullopt;
  return Note{
      "Earlier screen removed - " + dosformats::visible(dos_path) + "...",
      NoteKind::kRoutine};
}

// The same for the plain text `name`, only where vemo wrote it (its frame
// and heading), in the folder whose DOS path is `folder_dos_path`: a run
// without "/ASC" must not leave the previous caller's addresses to every
// caller without ANSI, but a file the sysop made by hand is theirs. Its
// DOS path is made only where it is removed: most runs find none.
std::optional<Note> remove_own_plain_text(platform::Folder& text_folder,
                                          const std::string& name,
                                          std::string_view folder_dos_path) {
  const auto bytes =
      platform::read_prefix(text_folder, name, kMostPlainScreenBytes + 1);
  if (!bytes || !is_plain_screen(*bytes)) return std::nullopt;
  return remove_earlier(text_folder, name, path_in(folder_dos_path, name));
}

}  // namespace

#if VEMO_NAMES_TELL_CASE_APART
std::vector<Note> remove_screens_in_other_cases(platform::Folder& text_folder,
                                                const PreparedScreen& screen) {
  std::vector<std::string> names(screen.files.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = screen.files[i].name;
  const ScreenFile& first = screen.files.front();
  std::vector<Note> notes;
  for (const std::string& name : text_folder.names_in_other_case(names)) {
    // The DOS path of the screen's folder, up to its separator, and then
    // the name found.
    std::string dos_path = first.dos_path;
    dos_path.replace(dos_path.size() - first.name.size(), first.name.size(),
                     name);
    if (auto note = remove_earlier(text_folder, name, dos_path)) {
      notes.push_back(std::move(*note));
    }
  }
  return notes;
}
#endif

std::vector<Note> remove_earlier_screens(platform::Folder* text_folder,
                                         const radata::ScreenFolder& folder,
                                         const ScreenRequest& request,
                                         bool screen_too) {
  std::vector<Note> notes;
  if (folder.problem || text_folder == nullptr) return notes;
  // The node's files in the order they are put in place, each with what
  // is removed of it: the screen unless it is the new one; the plain text
  // with "/ASC", and without only where vemo wrote it.
  const struct {
    std::string_view extension;
    bool remove;
    bool only_vemos;
  } files[] = {{".ANS", screen_too, false},
               {".ASC", true, !request.plain_text}};
  for (const auto& file : files) {
    if (!file.remove) continue;
    const std::string name = screen_name(request.node_number, file.extension);
    if (auto note =
            file.only_vemos
                ? remove_own_plain_text(*text_folder, name, folder.dos_path)
                : remove_earlier(*text_folder, name,
                                 path_in(folder.dos_path, name))) {
      notes.push_back(std::move(*note));
    }
  }
  return notes;
}

std::optional<Note> remove_plain_text_left_behind(
    platform::Folder* text_folder, const radata::ScreenFolder& folder,
    const ScreenRequest& request) {
  if (request.plain_text || folder.problem || text_folder == nullptr) {
    return std::nullopt;
  }
  return remove_own_plain_text(
      *text_folder, screen_name(request.node_number, ".ASC"), folder.dos_path);
}

}  // namespace vemo::screen
