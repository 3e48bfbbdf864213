/*
 * Maps a board path through the host's environment; for an unmapped drive it shows which variable
 * to set and returns nothing.
 */
#include "driver/board_path.h"

#include "driver/console_texts.h"
#include "platform/dos_path.h"

namespace vemo::driver {

std::optional<std::string> host_path_for(platform::Host& host,
                                         std::string_view dos_path) {
  platform::MappedPath mapped =
      platform::map_dos_path(dos_path, host.environment);
  if (mapped.missing_drive == 0) return std::move(mapped.host_path);
  // A string rather than a char, since adding a char to a literal would move its pointer.
  const std::string drive(1, mapped.missing_drive);
  show_status(host.console, " Drive " + drive + ": is not mapped - set " +
                                platform::drive_variable(mapped.missing_drive) +
                                " to its directory on this machine...");
  return std::nullopt;
}

}  // namespace vemo::driver
