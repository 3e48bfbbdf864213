/*
 * Looks up RA, then reads CONFIG.RA and USERON.BBS in that order into one RaFiles value, returning
 * at the first failure with the step that failed.
 */
#include "radata/load_ra_files.h"

#include <optional>
#include <string>

#include "dosformats/dos_path.h"
#include "radata/board_path.h"

namespace vemo::radata {

using platform::unexpected;

platform::Expected<RaFiles, Failure> load_ra_files(
    const platform::Environment& environment, platform::FileSystem& files,
    int node) {
  const std::optional<std::string> ra = environment.get("RA");
  if (!ra || ra->empty()) {
    return unexpected(Failure{Fatal::kRaNotSet, ""});
  }
  RaFiles loaded;
  // Must be set before the reads below, which ask `loaded` for both paths and for the current
  // drive.
  loaded.ra = *ra;
  // RA is used as set: a trailing backslash gives a doubled one, which the
  // host treats as one separator.
  auto config = read_board_file(environment, files,
                                {config_path(loaded), loaded.current_drive()},
                                kConfigBytesUsed);
  if (!config)
    return unexpected(Failure{Fatal::kConfigUnreadable, config.error()});
  loaded.config = std::move(*config);
  // Only the records up to `node` are asked for: node 2 needs 2 * 214 = 428 bytes.
  auto useron = read_board_file(environment, files,
                                {useron_path(loaded), loaded.current_drive()},
                                useron_bytes_used(node));
  if (!useron)
    return unexpected(Failure{Fatal::kUseronUnreadable, useron.error()});
  loaded.useron = std::move(*useron);
  return loaded;
}

}  // namespace vemo::radata
