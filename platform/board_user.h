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

#include <optional>
#include <string>

#include "platform/expected.h"

namespace vemo::platform {

struct BoardAccess {
  // The user the process took on, as a refusal names them ("bbs"); empty
  // when it kept its own rights.
  std::string user;
  // Root kept its rights, because the board's folder is root's: then it
  // uses only what is root's, every folder, link and file it passes or
  // opens, and refuses the rest, as systemd-tmpfiles refuses an unsafe
  // path transition.
  bool only_roots_files = false;
  // Started as root, so that the owner of the board's folder chose the
  // rights in use: a program that runs on must end when that owner
  // changes, as it can choose only once.
  bool chosen_by_owner = false;
  // The user and group IDs in use, for a log.
  unsigned uid = 0;
  unsigned gid = 0;
};

// Run by root, opens `folder` (the host path of the board's system folder,
// or the nearest folder above it that exists while it does not exist yet),
// following only root's links, and takes on the owner of the folder it
// opened, with that user's groups as su would give them, dropping root for
// good. Where the folder is root's, root stays, using only root's files.
// Not run by root, nothing changes. Returns where and why when the folder
// cannot be opened or the switch failed; the process must not go on as
// root then.
Expected<BoardAccess, std::string> take_on_board_user(
    const std::string& folder);

// For a program that runs on after take_on_board_user: why `access` no
// longer fits `folder`, opened again as it was then, where it does not
// (its owner changed, or root's folder is now reached through another
// user's link); nothing where it still fits, or the rights were not
// chosen by the owner.
std::optional<std::string> board_user_changed(const BoardAccess& access,
                                              const std::string& folder);

// For a log, what `access` (taken on for `folder`) means: "acting as bbs
// (uid 1000, gid 1000), the owner of /srv/bbs/c/RA" and the like; empty on
// hosts with no users to take on. Made only when asked for: a one-shot run
// never logs it.
std::string describe(const BoardAccess& access, const std::string& folder);

}  // namespace vemo::platform
