// The board's files name each other with DOS paths ("C:\RA\TXT"): the RA
// variable, the output directory in CONFIG.RA. This is the one place where
// such a path becomes a path on the host.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::dosformats {

struct MappedPath {
  // The host path; meaningful only when `missing_drive` is 0.
  std::string host_path;
  // The drive letter (in capitals) whose VEMO_DRIVE_<letter> variable is
  // not set, so that the path has no place on the host; 0 when mapped.
  char missing_drive = 0;
};

// How the host's paths differ from DOS's.
struct PathRules {
  // Whether a drive letter names a drive of the host itself (Windows), so
  // that a drive without a VEMO_DRIVE_<letter> is used as it is.
  bool native_drives = false;
  // The host's separator, which each backslash becomes.
  char separator = '/';
};

// Where the board's drives lie on the host: the host folder of a drive
// letter (in capitals), or nothing where none is set (from VEMO_DRIVE_C
// and the like).
using DriveFolders = std::function<std::optional<std::string_view>(char drive)>;

// The environment variable that holds the host directory of `drive`.
std::string drive_variable(char drive);

// The drive letter (in capitals) that `dos_path` begins with, or 0.
char drive_of(std::string_view dos_path);

// Whether a name of `dos_path` after its drive is "." or "..", which
// mapping works out: a path without any maps byte for byte, so a name
// appended to it maps by appending it to its host path.
bool has_dot_names(std::string_view dos_path);

// The separator that joins a name to `folder` in the path the board's
// files make of them: DOS's backslash, but "/" where the folder is a host
// path of a host whose paths use "/" (`rules`; the folder begins with "/"
// and holds no backslash), so that the screen of /srv/bbs/TXT shows as
// /srv/bbs/TXT/NETADDR1.ANS.
char joining_separator(std::string_view folder, const PathRules& rules);

// Maps a DOS path: every backslash becomes the host's separator, and a
// leading drive "X:" becomes the folder `drive_folders` gives for X (on a
// host whose drives are native, "X:" itself where it gives none; an empty
// folder counts as none). A path that starts with a backslash but names no
// drive lies on the current drive, when there is one (`current_drive`, a
// letter, or 0 for none): with C current, "\X" is "C:\X". Any other path
// without a drive is only re-separated, so host paths pass through unchanged.
// Letter case is left alone here: the file system layer matches names
// case-insensitively.
MappedPath map_dos_path(std::string_view dos_path,
                        const DriveFolders& drive_folders, char current_drive,
                        PathRules rules);

}  // namespace vemo::dosformats
