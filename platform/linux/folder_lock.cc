// Linux: a record lock on a file that the one resolver reaches, so that a
// link planted at its name leads nowhere.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/file_error.h"
#include "platform/linux/accounts.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/host_folder.h"
#include "platform/linux/resolve_path.h"

namespace vemo::platform {
namespace {

constexpr std::string_view kLockName = ".vemo-watch.lock";

ResolveRules lock_rules(const BoardAccess& access) {
  ResolveRules rules;
  rules.trust = trust_of(access);
  rules.follow_last_link = false;
  rules.user = access.user;
  return rules;
}

std::string lock_path(const std::string& folder) {
  return folder + "/" + std::string(kLockName);
}

// Walks to `path`, or, where the way is closed to the rights in use and
// the path lies below the board's folder as opened at the start, from
// that folder.
Expected<Resolved, FileError> resolve_lock(
    const std::string& path, const ResolveRules& rules,
    const std::optional<OpenFolder>& board, const std::string& board_path) {
  auto found = resolve_path(path, rules);
  if (found || !way_closed_to_the_user(found.error()) || !board ||
      path.size() <= board_path.size() || !path.starts_with(board_path)) {
    return found;
  }
  return resolve_at(*board, path.substr(board_path.size()), rules);
}

// The board's folder of `board`, held open, where it is one.
std::optional<OpenFolder> opened_board(const BoardAnchor& board) {
  if (board.folder == nullptr) return std::nullopt;
  const OpenFolder* opened = opened_folder(*board.folder);
  if (opened == nullptr) return std::nullopt;
  return *opened;
}

class HeldLock final : public FolderLock {
 public:
  HeldLock(Descriptor fd, const struct stat& info, ResolveRules rules,
           std::optional<OpenFolder> board, std::string board_path)
      : fd_(std::move(fd)),
        info_(info),
        rules_(std::move(rules)),
        board_(std::move(board)),
        board_path_(std::move(board_path)) {}

  bool guards(const std::string& folder) const override {
    // Looked at through O_PATH only: closing any other descriptor of the
    // lock file would let the lock go.
    const auto found =
        resolve_lock(lock_path(folder), rules_, board_, board_path_);
    return found && found->info && found->info->st_dev == info_.st_dev &&
           found->info->st_ino == info_.st_ino;
  }

 private:
  // Closing the file lets the lock go.
  Descriptor fd_;
  struct stat info_;
  ResolveRules rules_;
  std::optional<OpenFolder> board_;
  std::string board_path_;
};

}  // namespace

Expected<std::unique_ptr<FolderLock>, LockRefusal> lock_folder(
    const std::string& folder, const BoardAccess& access, BoardAnchor board) {
  const ResolveRules rules = lock_rules(access);
  const std::string path = lock_path(folder);
  std::optional<OpenFolder> opened = opened_board(board);
  auto found = resolve_lock(path, rules, opened, board.path);
  const auto cannot = [&](const FileError& error) {
    return unexpected(LockRefusal{false, "cannot lock the text folder - " +
                                             error.path + " - " +
                                             describe(error)});
  };
  if (!found) return cannot(found.error());
  Descriptor fd(openat(
      found->folder->get(), found->name.c_str(),
      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
  if (!fd.is_open()) return cannot(file_error(errno, path, access.user));
  // Judged on what was opened: a FIFO or device put at the name is no
  // lock file.
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    return cannot(file_error(errno, path, access.user));
  }
  if (const FileProblem kind = problem_of_kind(info.st_mode);
      kind != FileProblem::kOther) {
    return cannot(FileError{kind, path});
  }
  // Root locks only a file that nobody else could have changed.
  if (auto refused = refusal(
          distrust(rules.trust, fd.get(), info, Use::kRead, 0), path, path)) {
    return cannot(*refused);
  }
  // Judged as any board file, and more: the lock is taken on this very
  // file, so a link made to another program's lock file (dpkg's, say)
  // must not make the watcher hold that lock.
  if (info.st_nlink != 1) {
    FileError linked{FileProblem::kManyLinks, path};
    linked.links = static_cast<unsigned>(info.st_nlink);
    return cannot(linked);
  }
  if (info.st_uid != geteuid()) {
    return unexpected(
        LockRefusal{false, "cannot lock the text folder - " + path +
                               " belongs to " + user_name(info.st_uid) +
                               ", not to the user the watcher acts as"});
  }
  // A write lock on the whole file (fcntl's, as the kernel then names the
  // process that holds it, and the file stays empty: a full disk, which
  // the watcher must live through, has no room for a process ID).
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd.get(), F_SETLK, &whole) != 0) {
    if (errno != EACCES && errno != EAGAIN) {
      return cannot(file_error(errno, path, access.user));
    }
    struct flock holder = whole;
    const bool known =
        fcntl(fd.get(), F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
    return unexpected(LockRefusal{
        true, "another vemo-watch (process " +
                  (known ? std::to_string(holder.l_pid) : "unknown") +
                  ") keeps the screens in " + folder});
  }
  return std::unique_ptr<FolderLock>(std::make_unique<HeldLock>(
      std::move(fd), info, rules, std::move(opened), board.path));
}

}  // namespace vemo::platform
