// The board names its files with DOS paths ("C:\RA\CONFIG.RA"). This turns
// them into host paths and opens them, and when that fails it says where
// and why in one sentence that names both the path as the board wrote it
// and the host path it became.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/expected.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "radata/board_failure.h"
#include "radata/board_root.h"

namespace vemo::radata {

// "C:\RA\CONFIG.RA (RA) is /srv/bbs/c/RA/CONFIG.RA by VEMO_DRIVE_C - no
// such file...": where the board's path was mapped to another, the
// setting it came from (kRaSetting and the like, where given), the host
// path and the drive variable that mapped it; or just the host path and
// the reason where the board gave a host path.
// Where the error is of a work file of the file at `dos_path`, that file
// is named as itself: "C:\RA\TXT\NETADDR1.AN$ (the work file of
// NETADDR1.ANS) - access denied...".
std::string where_and_why(std::string_view dos_path,
                          const platform::FileError& error,
                          std::string_view setting = {});

// A DOS path on this host, and the board's current drive (the drive of its
// RA directory, 0 when RA names none) for paths that start at a root. A
// view: the path is the caller's, for the call it is handed to.
struct BoardPath {
  std::string_view dos_path;
  char current_drive = 0;
  // Which of the board's settings gave it, as a message names it first
  // (kRaSetting and the like); empty where none.
  std::string_view setting = {};
};

// The settings a board path comes from, as messages name them.
inline constexpr std::string_view kRaSetting = "RA";
inline constexpr std::string_view kTextFolderSetting =
    "CONFIG.RA's text folder";
inline constexpr std::string_view kColourFileSetting = "/C";

// The host path, or (when its drive is not mapped) a sentence naming the
// variable to set.
platform::Expected<std::string, std::string> host_path_for(
    const platform::Environment& environment, const BoardPath& path);

// The board's system folder, which RA names: as the board knows it and on
// this host.
struct SystemFolder {
  std::string dos_path;
  std::string host_path;
  // The drive it is on (0 when RA is a host path): a path in the board's
  // files that starts at a root lies on that drive.
  char current_drive = 0;
};

// What to do where RA is unset or empty, in the words every program
// uses.
inline constexpr std::string_view kRaNotSetSlip =
    "RA is not set - set it to the board's system folder, as in SET "
    "RA=C:\\RA in a batch file or RA='C:\\RA' in a shell...";

// The folder RA names, or why there is none: RA unset or empty (with
// kRaNotSetSlip), or on a drive that is not mapped (which keeps CONFIG.RA,
// the first file read from it, from being read).
platform::Expected<SystemFolder, BoardFailure> locate_system_folder(
    const platform::Environment& environment);

// A file of the system folder, such as "CONFIG.RA": its host path, and its
// DOS path (RA as set, a backslash and the name, so that a trailing
// backslash gives a doubled one, which the host treats as one separator),
// made only when a message needs it. Holds on to the folder and the name.
struct BoardFile {
  std::string_view folder_dos_path;
  std::string_view name;
  std::string host_path;

  std::string dos_path() const;
};
BoardFile file_in(const platform::Environment& environment,
                  const SystemFolder& folder, std::string_view name);

// Opens the file for reading, or says where and why it cannot be.
platform::Expected<std::unique_ptr<platform::InputFile>, std::string>
open_board_file(const platform::Environment& environment, const BoardRoot& root,
                const BoardPath& path);

// The host path of the system folder as its files are reached from it:
// up to and with the separator before a file's name.
std::string folder_host_path(const platform::Environment& environment,
                             const SystemFolder& folder);

// Reads at most `max_bytes` from the start of the file, in `folder` (the
// system folder, opened once), or says where and why it cannot be read.
platform::Expected<std::string, std::string> read_board_file(
    platform::Folder& folder, const BoardFile& file, std::size_t max_bytes);

}  // namespace vemo::radata
