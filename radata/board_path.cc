#include "radata/board_path.h"

#include "dosformats/dos_path.h"
#include "dosformats/visible.h"
#include "platform/board_paths.h"
#include "platform/host_conventions.h"
#include "platform/host_traits.h"

namespace vemo::radata {

using dosformats::visible;
using platform::unexpected;

std::string where_and_why(std::string_view dos_path,
                          const platform::FileError& error,
                          std::string_view setting) {
  const std::string board = visible(dos_path);
  const std::string host = visible(error.path);
  platform::FileError shown = error;
  shown.at = visible(error.at);
  std::string where = board;
  if (error.work_file) {
    // The file that failed, then the one it was for, by its name.
    where = host;
    where += " (the work file of ";
    where += board.substr(board.find_last_of("\\/:") + 1);
    where += ')';
  } else if (board != host) {
    // Only a host that maps the board's drives to its folders says which
    // setting gave the path and which variable mapped it.
    const bool mapped = platform::kMapsBoardDrives;
    if (mapped && !setting.empty()) where += " (" + std::string(setting) + ")";
    where += " is " + host;
    const char drive = mapped ? dosformats::drive_of(dos_path) : 0;
    if (drive != 0) where += " by " + dosformats::drive_variable(drive);
  }
  return where + " - " + platform::describe(shown) + "...";
}

platform::Expected<std::string, std::string> host_path_for(
    const platform::Environment& environment, const BoardPath& path) {
  return platform::host_path_of(environment, path.dos_path, path.current_drive,
                                path.setting);
}

platform::Expected<SystemFolder, BoardFailure> locate_system_folder(
    const platform::Environment& environment) {
  const std::optional<std::string_view> ra = environment.get("RA");
  if (!ra || ra->empty()) {
    return unexpected(
        BoardFailure{BoardProblem::kRaNotSet, std::string(kRaNotSetSlip)});
  }
  SystemFolder folder{std::string(*ra), "", dosformats::drive_of(*ra)};
  auto host_path = host_path_for(
      environment, {folder.dos_path, folder.current_drive, kRaSetting});
  if (!host_path) {
    return unexpected(
        BoardFailure{BoardProblem::kConfigUnreadable, host_path.error()});
  }
  folder.host_path = std::move(*host_path);
  return folder;
}

std::string BoardFile::dos_path() const {
  std::string path;
  path.reserve(folder_dos_path.size() + 1 + name.size());
  path.append(folder_dos_path)
      .append(1, dosformats::joining_separator(folder_dos_path,
                                               platform::host_path_rules()))
      .append(name);
  return path;
}

BoardFile file_in(const platform::Environment& environment,
                  const SystemFolder& folder, std::string_view name) {
  BoardFile file{folder.dos_path, name, ""};
  const dosformats::PathRules rules = platform::host_path_rules();
  // The folder mapped byte for byte, its drive already looked up: the
  // name needs only appending. Otherwise its "." and ".." names are worked
  // out for the whole path again, on the drive that mapped for the folder.
  if (!dosformats::has_dot_names(folder.dos_path)) {
    file.host_path.reserve(folder.host_path.size() + 1 + name.size());
    file.host_path.append(folder.host_path)
        .append(1, rules.separator)
        .append(name);
  } else {
    // The folder's drive mapped already, so the file's does too.
    auto mapped = platform::host_path_of(environment, file.dos_path(),
                                         folder.current_drive, kRaSetting);
    if (mapped) file.host_path = std::move(*mapped);
  }
  return file;
}

platform::Expected<std::unique_ptr<platform::InputFile>, std::string>
open_board_file(const platform::Environment& environment, const BoardRoot& root,
                const BoardPath& path) {
  const auto host_path = host_path_for(environment, path);
  if (!host_path) return unexpected(host_path.error());
  auto file = root.open_for_reading(*host_path);
  if (!file) {
    return unexpected(where_and_why(path.dos_path, file.error(), path.setting));
  }
  return std::move(*file);
}

std::string folder_host_path(const platform::Environment& environment,
                             const SystemFolder& folder) {
  // Each of its files lies where file_in puts it; they differ only in
  // their names.
  constexpr std::string_view kName = "CONFIG.RA";
  // Taking the name off a complete file path gives the same prefix that file_in produces, with or
  // without dot names in RA. BoardRoot compares that prefix byte for byte, so the two must not be
  // built in different ways.
  return platform::folder_of(file_in(environment, folder, kName).host_path,
                             kName);
}

platform::Expected<std::string, std::string> read_board_file(
    platform::Folder& folder, const BoardFile& file, std::size_t max_bytes) {
  auto bytes = platform::read_prefix(folder, file.name, max_bytes);
  if (!bytes) {
    return unexpected(
        where_and_why(file.dos_path(), bytes.error(), kRaSetting));
  }
  return std::move(*bytes);
}

}  // namespace vemo::radata
