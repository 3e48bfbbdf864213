// The board's drives as folders of the host, for the programs that run
// beside an emulator (Linux and Windows); see board_paths.h.
#include "dosformats/dos_path.h"
#include "dosformats/visible.h"
#include "platform/board_paths.h"
#include "platform/host_conventions.h"

namespace vemo::platform {

// Finds each drive's folder in the environment variable that drive_variable() names for it; a
// drive that has none gives a message ready to show instead of a path.
Expected<std::string, std::string> host_path_of(const Environment& environment,
                                                std::string_view dos_path,
                                                char current_drive,
                                                std::string_view setting) {
  const auto drive_folder = [&environment](char drive) {
    return environment.get(dosformats::drive_variable(drive));
  };
  dosformats::MappedPath mapped = dosformats::map_dos_path(
      dos_path, drive_folder, current_drive, host_path_rules());
  // 0 means every drive needed was found; otherwise this is the drive's letter. The move is
  // spelled out because a member, unlike a whole local, would be copied on return.
  if (mapped.missing_drive == 0) return std::move(mapped.host_path);
  const std::string drive(1, mapped.missing_drive);
  // With no setting and drive D the text begins "The path names drive D: ("; a given setting
  // stands in place of "The path".
  std::string said = setting.empty() ? "The path" : std::string(setting);
  said += " names drive " + drive + ": (" + dosformats::visible(dos_path) +
          "), which is not mapped - set " +
          dosformats::drive_variable(mapped.missing_drive) +
          " to its directory on this machine...";
  return unexpected(std::move(said));
}

}  // namespace vemo::platform
