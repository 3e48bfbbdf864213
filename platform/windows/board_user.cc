// Windows: a board's files are guarded by their access lists, which the
// program's own account already meets; there is no root to leave.
#include "platform/board_user.h"

namespace vemo::platform {

Expected<BoardAccess, std::string> take_on_board_user(const std::string&) {
  return BoardAccess{};
}

std::optional<std::string> board_user_changed(const BoardAccess&,
                                              const std::string&) {
  return std::nullopt;
}

std::string describe(const BoardAccess&, const std::string&) { return ""; }

}  // namespace vemo::platform
