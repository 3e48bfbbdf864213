// What only vemo-watch asks of the rights it took on (see board_user.h
// and open_board_folder): it runs on and must end when the board changes
// hands. Linux alone, where the watcher runs (platform/linux).
#pragma once

#include <optional>
#include <string>

#include "platform/board_user.h"

namespace vemo::platform {

// Why `access` no longer fits the system folder `folder`, opened again
// with the rights in use, where it does not (its owner changed, or root's
// folder is now reached through another user's link); nothing where it
// still fits, or the rights were not chosen by the owner.
std::optional<std::string> board_user_changed(const BoardAccess& access,
                                              const std::string& folder);

// For a log, what `access` means: "acting as bbs (uid 1000, gid 1000),
// the owner of /srv/bbs/c/RA" and the like.
std::string describe(const BoardAccess& access);

}  // namespace vemo::platform
