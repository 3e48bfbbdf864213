#include "watch/text_folder_claim.h"

namespace vemo::watch {

std::optional<std::string> TextFolderClaim::claim(
    const platform::Folder& folder) {
  // Each folder claimed is one just opened. A text folder replaced by
  // another under the same name is a new folder, whose lock is taken
  // anew; one opened again (another letter case, through a link) may be
  // the folder already locked, whose lock file must not be opened a
  // second time: closing that descriptor would let the lock go.
  if (lock_ && lock_->guards(folder)) return std::nullopt;
  auto taken = platform::lock_folder(folder, access_);
  if (!taken) {
    if (taken.error().held_by_another) return taken.error().text;
    if (taken.error().text != problem_) log_.note(taken.error().text);
    problem_ = taken.error().text;
    return std::nullopt;
  }
  lock_ = std::move(*taken);
  problem_.clear();
  return std::nullopt;
}

}  // namespace vemo::watch
