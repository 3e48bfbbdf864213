// The board as the program needs it, decoded once from its system folder,
// CONFIG.RA and USERON.BBS: nothing after this looks at a record's bytes
// or at RA again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/expected.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "radata/board_failure.h"
#include "radata/board_path.h"
#include "radata/ra_records.h"
#include "radata/screen_folder.h"

namespace vemo::radata {

struct Board {
  // The drive of the system folder (0 when RA is a host path): a path in
  // the board's files that starts at a root lies on that drive.
  char current_drive = 0;
  ScreenFolder screen_folder;
  // The caller on each node whose record USERON.BBS holds, node 1 first;
  // a caller of a record cut short keeps what the file holds of it.
  std::vector<NodeUser> callers;
  // The node whose record USERON.BBS ends inside, as when the board is
  // writing it this moment or the file was cut short (0 where none), and
  // what to say of it.
  int cut_record_node = 0;
  std::string cut_record_note;

  // Whether USERON.BBS holds a record for `node` (1 upward).
  bool holds_record(int node) const;
  // The caller on `node`: empty name and handle where there is no record.
  NodeUser caller(int node) const;
};

// Decodes the board from RA and the start of its two files, as far as they
// were read (see load_board).
Board decode_board(std::string_view ra, std::string_view config,
                   std::string_view useron);

// Reads the start of CONFIG.RA in the system folder `system` (opened as
// `folder`), then of USERON.BBS
// there as far as the record of `last_node` reaches, and decodes them;
// however large the files are, nothing more is read. Fails at the first
// step that goes wrong: CONFIG.RA, then USERON.BBS that cannot be opened
// and read.
// `reading`, where given, is told which of the two files is read next.
platform::Expected<Board, BoardFailure> load_board(
    platform::Folder& folder, const SystemFolder& system, int last_node,
    void (*reading)(BoardProblem) = nullptr);

// load_board in two steps, for a caller that keeps CONFIG.RA while it is
// unchanged: the start of CONFIG.RA, as much of it as the board is decoded
// from; then the board from that and USERON.BBS.
platform::Expected<std::string, BoardFailure> read_config(
    platform::Folder& folder, const SystemFolder& system);
platform::Expected<Board, BoardFailure> load_board_with_config(
    platform::Folder& folder, const SystemFolder& system,
    std::string_view config, int last_node);

}  // namespace vemo::radata
