// Whose rights the program uses on the board's files.
//
// A board belongs to an ordinary user (say "bbs") who writes its folders,
// and so can plant links, FIFOs and odd files among them. Started by root
// (a root batch file, cron, the watcher's service), the program first
// takes on that user, for good, and lets the kernel check every access
// from then on: what the board's user could not reach, the program cannot
// either. This is what logrotate's "su" directive and OpenSSH's privilege
// separation do. The one way to take that user on is open_board_folder
// (host_file_system.h), which opens the board's folder as it does.
#pragma once

#include <string>

namespace vemo::platform {

struct BoardAccess {
  // Only where the program checks owners (Linux): elsewhere (DOS,
  // Windows) a run has the rights it was started with, and nothing to say
  // of them.
#if VEMO_CHECKS_OWNERS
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
  // For a log, the folder whose owner chose them: the board's, or the
  // nearest above it while it does not exist.
  std::string chosen_by = {};
#endif
};

}  // namespace vemo::platform
