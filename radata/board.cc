/*
 * Turns the leading bytes of CONFIG.RA and USERON.BBS into a Board, and makes the reads that
 * supply them. load_board reads CONFIG.RA first and hands its bytes to load_board_with_config,
 * which reads USERON.BBS and passes both to decode_board; a caller that kept the configuration
 * bytes can enter at that second step. Decoding itself touches no file and has no failure result:
 * what it finds lacking ends up as text inside the Board, while a failed read ends in a
 * BoardFailure.
 */
#include "radata/board.h"

#include "dosformats/dos_path.h"
#include "dosformats/visible.h"
#include "platform/host_conventions.h"
#include "radata/board_path.h"

namespace vemo::radata {
namespace {

using platform::unexpected;

// The DOS path of the board file `name` in the system folder `ra`, as a
// note shows it.
std::string shown_path(std::string_view ra, std::string_view name) {
  return dosformats::visible(
      std::string(ra) +
      dosformats::joining_separator(ra, platform::host_path_rules()) +
      std::string(name));
}

// The text folder CONFIG.RA names, with what is worth saying about it.
// CONFIG.RA that names none puts the screens in the root of the current
// drive, as DOS would; when RA names no drive there is no such root on
// this host (the host's own root is no place for them).
ScreenFolder decode_screen_folder(std::string_view ra, char drive,
                                  std::string_view config) {
  ScreenFolder folder;
  folder.dos_path = output_directory(config);
  // Only a folder worth a note names CONFIG.RA.
  const auto config_path = [&] { return shown_path(ra, "CONFIG.RA"); };
  // A folder cut short is still used: the note is added, and unless the path is empty the return
  // below hands it back as it stands.
  if (output_directory_cut_short(config)) {
    folder.notes.push_back({config_path() + " has only " +
                            std::to_string(config.size()) +
                            " bytes, which cut its text folder short to " +
                            dosformats::visible(folder.dos_path) + "..."});
  }
  if (!folder.dos_path.empty()) return folder;
  const std::string none = holds_output_directory(config)
                               ? config_path() + " names no text folder"
                               : config_path() + " has only " +
                                     std::to_string(config.size()) +
                                     " bytes, too few to name a text folder";
  // dos_path is empty on both branches, so only a filled problem tells "no place for the screen"
  // from "the root of the drive". For an RA of C:\RA the drive is C and the note ends in "drive
  // C:...".
  if (drive != 0) {
    folder.notes.push_back({none + " - the screen goes to the root of drive " +
                            std::string(1, drive) + ":..."});
  } else {
    folder.problem = none +
                     ", and RA names no drive whose root could take the "
                     "screen...";
  }
  return folder;
}

}  // namespace

bool Board::holds_record(int node) const {
  // Without the lower bound node 0 would pass, and caller would then index with -1 cast to an
  // unsigned size.
  return node >= 1 && static_cast<std::size_t>(node) <= callers.size();
}

NodeUser Board::caller(int node) const {
  return holds_record(node) ? callers[static_cast<std::size_t>(node - 1)]
                            : NodeUser{};
}

Board decode_board(std::string_view ra, std::string_view config,
                   std::string_view useron) {
  Board board;
  board.current_drive = dosformats::drive_of(ra);
  board.screen_folder = decode_screen_folder(ra, board.current_drive, config);
  board.callers.reserve(useron.size() / kUseronRecordSize);
  // Nodes are appended in order from 1, so node n sits at index n - 1, where Board::caller looks
  // for it.
  for (int node = 1; radata::holds_record(useron, node); ++node) {
    board.callers.push_back(node_user(useron, node));
  }
  if (useron.size() % kUseronRecordSize != 0) {
    const int node = static_cast<int>(board.callers.size());
    board.cut_record_node = node;
    std::string& note = board.cut_record_note;
    note = shown_path(ra, "USERON.BBS");
    note += " has ";
    note += std::to_string(useron.size());
    note += " bytes, and the record of node ";
    note += std::to_string(node);
    note += " needs ";
    note += std::to_string(useron_bytes_used(node));
    note += " - its caller is read from what is there...";
  }
  return board;
}

platform::Expected<std::string, BoardFailure> read_config(
    platform::Folder& folder, const SystemFolder& system) {
  // The host path can stay empty: read_board_file finds the file by name in the open folder and
  // needs the DOS folder only to word an error.
  auto config = read_board_file(
      folder, BoardFile{system.dos_path, "CONFIG.RA", {}}, kConfigBytesUsed);
  if (!config) {
    return unexpected(
        BoardFailure{BoardProblem::kConfigUnreadable, config.error()});
  }
  return std::move(*config);
}

platform::Expected<Board, BoardFailure> load_board_with_config(
    platform::Folder& folder, const SystemFolder& system,
    std::string_view config, int last_node) {
  const auto useron =
      read_board_file(folder, BoardFile{system.dos_path, "USERON.BBS", {}},
                      useron_bytes_used(last_node));
  if (!useron) {
    // The configuration is already at hand, so its text folder is decoded here too and travels
    // with the failure.
    return unexpected(BoardFailure{
        BoardProblem::kUseronUnreadable, useron.error(),
        decode_screen_folder(system.dos_path, system.current_drive, config)});
  }
  return decode_board(system.dos_path, config, *useron);
}

platform::Expected<Board, BoardFailure> load_board(
    platform::Folder& folder, const SystemFolder& system, int last_node,
    void (*reading)(BoardProblem)) {
  // Each call comes just before its read and passes the problem that read would fail with, so the
  // last value reported names the file being worked on.
  if (reading != nullptr) reading(BoardProblem::kConfigUnreadable);
  const auto config = read_config(folder, system);
  if (!config) return unexpected(config.error());
  if (reading != nullptr) reading(BoardProblem::kUseronUnreadable);
  return load_board_with_config(folder, system, *config, last_node);
}

}  // namespace vemo::radata
