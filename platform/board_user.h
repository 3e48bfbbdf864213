// Whose rights the program uses on the board's files.
//
// A board belongs to an ordinary user (say "bbs") who writes its folders,
// and so can plant links, FIFOs and odd files among them. Started by root
// (a root batch file, cron, the watcher's service), the program first
// takes on that user, for good, and lets the kernel check every access
// from then on: what the board's user could not reach, the program cannot
// either. This is what logrotate's "su" directive and OpenSSH's privilege
// separation do.
#pragma once

#include <string>

#include "platform/expected.h"

namespace vemo::platform {

struct BoardAccess {
  // The user the process took on, as a refusal names them ("bbs"); empty
  // when it kept its own rights.
  std::string user;
  // Root kept its rights, because the board's folder is root's: then a
  // symbolic link owned by any other user is not followed, as the kernel's
  // protected_symlinks does in shared folders.
  bool refuses_others_links = false;
  // The user and group IDs in use, for a log.
  unsigned uid = 0;
  unsigned gid = 0;
};

// Run by root, takes on the user that owns `folder` (the host path of the
// board's system folder, or the nearest folder above it that can be looked
// at while it does not exist yet) with that user's groups, as su would give
// them, and drops root for good. Where the folder is root's, root stays,
// refusing other users' links. Not run by root, nothing changes. Returns the
// reason when the switch failed; the process must not go on as root then.
Expected<BoardAccess, std::string> take_on_board_user(
    const std::string& folder);

// For a log, what `access` (taken on for `folder`) means: "acting as bbs
// (uid 1000, gid 1000), the owner of /srv/bbs/c/RA" and the like; empty on
// hosts with no users to take on. Made only when asked for: a one-shot run
// never logs it.
std::string describe(const BoardAccess& access, const std::string& folder);

}  // namespace vemo::platform
