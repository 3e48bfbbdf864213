#include "radata/board_path.h"

#include "dosformats/dos_path.h"
#include "dosformats/visible.h"
#include "platform/host_conventions.h"

namespace vemo::radata {

using dosformats::visible;
using platform::unexpected;

std::string where_and_why(std::string_view dos_path,
                          const platform::FileError& error) {
  const std::string board = visible(dos_path);
  const std::string host = visible(error.path);
  platform::FileError shown = error;
  shown.at = visible(error.at);
  const std::string where = board == host ? host : board + " is " + host;
  return where + " - " + platform::describe(shown) + "...";
}

platform::Expected<std::string, std::string> host_path_for(
    const platform::Environment& environment, const BoardPath& path) {
  dosformats::MappedPath mapped =
      dosformats::map_dos_path(path.dos_path, environment, path.current_drive,
                               platform::host_path_rules());
  if (mapped.missing_drive == 0) return std::move(mapped.host_path);
  return unexpected("Drive " + std::string(1, mapped.missing_drive) +
                    ": is not mapped - set " +
                    dosformats::drive_variable(mapped.missing_drive) +
                    " to its directory on this machine...");
}

std::optional<std::string> system_folder(
    const platform::Environment& environment) {
  const std::optional<std::string_view> ra = environment.get("RA");
  if (!ra || ra->empty()) return std::nullopt;
  auto folder = host_path_for(environment, {*ra, dosformats::drive_of(*ra)});
  if (!folder) return std::nullopt;
  return std::move(*folder);
}

platform::Expected<std::unique_ptr<platform::InputFile>, std::string>
open_board_file(const platform::Environment& environment,
                platform::FileSystem& files, const BoardPath& path) {
  const auto host_path = host_path_for(environment, path);
  if (!host_path) return unexpected(host_path.error());
  auto file = files.open_for_reading(*host_path);
  if (!file) return unexpected(where_and_why(path.dos_path, file.error()));
  return std::move(*file);
}

platform::Expected<std::string, std::string> read_board_file(
    const platform::Environment& environment, platform::FileSystem& files,
    const BoardPath& path, std::size_t max_bytes) {
  const auto host_path = host_path_for(environment, path);
  if (!host_path) return unexpected(host_path.error());
  auto bytes = platform::read_prefix(files, *host_path, max_bytes);
  if (!bytes) return unexpected(where_and_why(path.dos_path, bytes.error()));
  return std::move(*bytes);
}

}  // namespace vemo::radata
