// The program's product: NETADDR<node>.ANS with the caller's addresses.
// Made from data alone (the palette, the caller and the request), then
// placed and put in place in a step that both programs share.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/expected.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "radata/board.h"
#include "radata/note.h"
#include "radata/ra_records.h"
#include "screen/palette.h"
#include "screen/screen_request.h"
#include "screen/screen_templates.h"

namespace vemo::screen {

// The bytes of the screen file: the templates in their fixed order, without
// the handle row when `no_handles` is set, and each LF written as CR LF,
// as DOS text mode writes them (the file is for the board, whatever the
// host).
std::string screen_file_bytes(const ScreenTemplates& templates,
                              bool no_handles);

// The DOS path of the screen file: the output directory from CONFIG.RA,
// its separator (dosformats::joining_separator), and NETADDR<node>.ANS;
// with `extension` ".ASC", the plain text beside it.
std::string screen_path(std::string_view output_directory, int node,
                        std::string_view extension = ".ANS");

// The name of the node's screen, NETADDR<node>.ANS, or of its plain text
// with `extension` ".ASC".
std::string screen_name(int node, std::string_view extension = ".ANS");

// Why a screen could not be put in place.
struct ScreenFailure {
  // Where and why, ending in "...".
  std::string where_and_why;
  // Whether the file was read-only: a long-running caller tells a folder
  // that turned read-only under it from a passing fault.
  bool read_only = false;
  // Whether the new screen was put in place and only the plain text
  // beside it ("/ASC") failed: the screen is then the new caller's.
  bool screen_in_place = false;
};

// The host path of the text folder `folder` of a board whose current
// drive is `current_drive`, ending in its separator, mapped once for every
// file a run puts there; or why the screens have no place on this host.
platform::Expected<std::string, ScreenFailure> text_folder_host_path(
    const platform::Environment& environment,
    const radata::ScreenFolder& folder, char current_drive);

// The text folder at `host_path` (see text_folder_host_path), opened once
// for all that a run does in it.
platform::FolderHandle open_text_folder(const radata::BoardRoot& root,
                                        const std::string& host_path);

// One file of a screen: NETADDR<node>.ANS, or its plain text.
struct ScreenFile {
  std::string dos_path;   // as the board knows it
  std::string host_path;  // where it goes on this host
  std::string name;       // its name in the text folder
  std::string bytes;

  bool operator==(const ScreenFile&) const = default;
};

// A screen ready to be put in place.
struct PreparedScreen {
  // The files to put in place, in that order: the screen, then with
  // "/ASC" its plain text.
  std::vector<ScreenFile> files;
  std::string caller;  // the caller's name, as USERON.BBS has it
  // Notes about the content (a caller missing, an address cut short, the
  // handle row left out), said once the screen's file could be made.
  std::vector<radata::Note> content_notes;

  bool operator==(const PreparedScreen&) const = default;
};

// Makes the screen for `caller` from the palette and the request, its
// files named but not yet placed on the host: nothing here can fail, and
// nothing touches the host.
PreparedScreen make_screen(const Palette& palette,
                           const radata::NodeUser& caller,
                           const ScreenRequest& request);

// Makes the screen for the caller on the request's node, its files named
// in the board's text folder, whose host path `text_folder` gives
// (text_folder_host_path). Fails where the screen has no place on this
// host. (The text folder's own notes are the board's:
// board.screen_folder.notes.)
platform::Expected<PreparedScreen, ScreenFailure> prepare_address_screen(
    const platform::Expected<std::string, ScreenFailure>& text_folder,
    const Palette& palette, const ScreenRequest& request,
    const radata::Board& board);

// The stamp of each file of a screen as put in place, in the order of its
// files (the screen, then its plain text), where the host gives them: a
// fixed pair, as a screen has at most those two files. Only where folders
// are held open, for the watcher: elsewhere nothing compares screens by
// their stamps, and nothing is kept of them.
inline constexpr std::size_t kMostScreenFiles = 2;
#if VEMO_HOLDS_FOLDERS_OPEN
using ScreenStamps =
    std::array<std::optional<platform::FileStamp>, kMostScreenFiles>;
#else
struct ScreenStamps {};
#endif

// What putting a screen in place came to.
struct PutScreen {
  // What to say, in order: the screen's content notes, once its file
  // could be made (also before a write that then failed), and what stays
  // of an earlier file after each commit. A run that makes one screen has
  // the text folder's notes first.
  std::vector<radata::Note> notes;
  // The stamp of each file put in place, in the order of the files (where
  // the host keeps them), or why it failed, in which case any earlier
  // screen is left as it was (but see screen_in_place).
  platform::Expected<ScreenStamps, ScreenFailure> outcome;
#if VEMO_NAMES_TELL_CASE_APART
  // Whether the screen took a name at which no file stood as written: a
  // screen may then stand in another letter case (see
  // remove_screens_in_other_cases).
  bool new_at_its_name = false;
#endif
};

// Writes each file under a temporary name and renames it into place, so
// the board never reads half a screen, the screen first. Where the plain
// text fails after the screen is in place, the failure says so
// (screen_in_place): the caller then removes the earlier plain text
// (remove_earlier_screens), which would name the previous caller beside
// the new screen.
PutScreen put_screen_in_place(platform::Folder& text_folder,
                              const PreparedScreen& screen);

// Removes the files that stand beside `screen`, just put in place in
// `text_folder`, under its files' names in another letter case: the board
// matches names in any case and would show either, so the new screen
// replaces them. Looked for where the screen was new at its name
// (PutScreen::new_at_its_name), as vemo's own files always bear vemo's
// names: a run whose screen is there lists no folder. What to say of
// each, as remove_earlier_screens says it. Only where names tell case
// apart: elsewhere no two such names can stand side by side.
#if VEMO_NAMES_TELL_CASE_APART
std::vector<radata::Note> remove_screens_in_other_cases(
    platform::Folder& text_folder, const PreparedScreen& screen);
#endif

// Both steps, for a run that makes one screen, in `text_folder`, opened
// at `text_folder_path` (see open_text_folder).
PutScreen write_address_screen(
    const platform::Expected<std::string, ScreenFailure>& text_folder_path,
    platform::Folder* text_folder, const Palette& palette,
    const ScreenRequest& request, const radata::Board& board);

// For a run that failed once it knew the text folder `folder`, opened as
// `text_folder` (see open_text_folder): removes the earlier screen of
// the request's node (unless `screen_too` is false) and its plain text
// (without "/ASC", only one that vemo wrote, see is_plain_screen), so that
// the board does not show the next caller the previous caller's name and
// addresses. Returns what to say of each: that it was removed (a routine
// note), or where and why it could not be (a problem); nothing where there
// was no file, or no place for one on this host.
std::vector<radata::Note> remove_earlier_screens(
    platform::Folder* text_folder, const radata::ScreenFolder& folder,
    const ScreenRequest& request, bool screen_too = true);

// For a run without "/ASC" that put its screen in place: removes the
// node's plain text where vemo wrote it for an earlier caller (a run with
// "/ASC" before), which the board would go on showing to every caller
// without ANSI. A plain text made by hand is left alone. What to say of
// it, as remove_earlier_screens says it.
std::optional<radata::Note> remove_plain_text_left_behind(
    platform::Folder* text_folder, const radata::ScreenFolder& folder,
    const ScreenRequest& request);

}  // namespace vemo::screen
