// DOS: the board's paths are this machine's own, and DOS itself works out
// their "." and ".." names; only a path that starts at a root without a
// drive is put on the board's current drive, as the board means it, since
// the program may run on another drive.
#include "platform/board_paths.h"

namespace vemo::platform {

Expected<std::string, std::string> host_path_of(const Environment&,
                                                std::string_view dos_path,
                                                char current_drive,
                                                std::string_view) {
  std::string path;
  if (current_drive != 0 && dos_path.starts_with('\\')) {
    path = {current_drive, ':'};
  }
  path.append(dos_path);
  return path;
}

}  // namespace vemo::platform
