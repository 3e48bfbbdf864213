/*
 * Picks, for each host path, between the system folder already open and the file system at large.
 * Every lookup asks inside first: a remainder is resolved from the open folder, otherwise the full
 * path goes to files_.
 */
#include "radata/board_root.h"

#include "platform/host_conventions.h"
#include "platform/host_traits.h"

namespace vemo::radata {

std::optional<std::string_view> BoardRoot::inside(
    const std::string& host_path) const {
  // Where a folder stands for its path, the path reaches the same file.
  if (!platform::kHoldsFoldersOpen) return std::nullopt;
  // Because host_path_ ends in its separator, a plain prefix test respects folder names: with
  // /b/RA/, the path /b/RA/TXT/ leaves TXT/, while /b/RA2/X does not match.
  if (system_ == nullptr || host_path_.empty() ||
      host_path.size() <= host_path_.size() ||
      !host_path.starts_with(host_path_)) {
    return std::nullopt;
  }
  return std::string_view(host_path).substr(host_path_.size());
}

platform::FolderHandle BoardRoot::open_folder(
    const std::string& host_path, platform::NameMatching names) const {
  if (const auto rest = inside(host_path)) {
    return system_->open_folder(*rest, names);
  }
  return platform::open_folder(files_, host_path, names);
}

platform::Expected<std::unique_ptr<platform::InputFile>, platform::FileError>
BoardRoot::open_for_reading(const std::string& host_path) const {
  if (const auto rest = inside(host_path)) {
    return system_->open_for_reading(*rest);
  }
  return files_.open_for_reading(host_path);
}

#if VEMO_HOLDS_FOLDERS_OPEN
std::optional<platform::FileStamp> BoardRoot::stamp(
    const std::string& host_path) const {
  if (const auto rest = inside(host_path)) return system_->stamp(*rest);
  // Elsewhere, from the folder that holds it.
  const std::size_t name_at =
      host_path.find_last_of(platform::host_path_rules().separator) + 1;
  // For /b/c/X this opens /b/c/ and stamps X. Without a separator, npos + 1 wraps to 0 and the
  // whole path is the name.
  return files_
      .open_folder(host_path.substr(0, name_at),
                   platform::NameMatching::kAnyCase)
      ->stamp(std::string_view(host_path).substr(name_at));
}
#endif

}  // namespace vemo::radata
