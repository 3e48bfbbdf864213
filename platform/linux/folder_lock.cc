// Linux: a record lock on a file in the text folder as the watcher's own
// walk opened it, opened without following a link at its name, so that a
// link planted there leads nowhere.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/file_error.h"
#include "platform/linux/accounts.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/host_folder.h"
#include "platform/linux/resolve_path.h"

namespace vemo::platform {
namespace {

constexpr char kLockName[] = ".vemo-watch.lock";

// The lock file's name in the folder `opened`, for the log.
std::string lock_path(const OpenFolder& opened) {
  return opened.shown + std::string(kLockName);
}

// The folder `opened`, as the log names it: without the separator after
// it.
std::string folder_path(const OpenFolder& opened) {
  std::string path = opened.shown;
  if (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

class HeldLock final : public FolderLock {
 public:
  HeldLock(Descriptor fd, const struct stat& info)
      : fd_(std::move(fd)), info_(info) {}

  bool guards(const Folder& folder) const override {
    const OpenFolder* opened = opened_folder(folder);
    if (opened == nullptr) return false;
    // Looked at only: closing any other descriptor of the lock file
    // would let the lock go.
    struct stat found {};
    return fstatat(opened->descriptor->get(), kLockName, &found,
                   AT_SYMLINK_NOFOLLOW) == 0 &&
           found.st_dev == info_.st_dev && found.st_ino == info_.st_ino;
  }

 private:
  // Closing the file lets the lock go.
  Descriptor fd_;
  struct stat info_;
};

// Why the lock of a folder that could not be opened cannot be taken.
LockRefusal cannot_lock(const FileError& error) {
  return LockRefusal{false, "cannot lock the text folder - " + error.path +
                                " - " + describe(error)};
}

}  // namespace

Expected<std::unique_ptr<FolderLock>, LockRefusal> lock_folder(
    const Folder& folder, const BoardAccess& access) {
  const OpenFolder* opened = opened_folder(folder);
  if (opened == nullptr) {
    FileError failed = folder.failure() != nullptr
                           ? *folder.failure()
                           : FileError{FileProblem::kOther, ""};
    if (!failed.path.ends_with('/')) failed.path += '/';
    failed.path += kLockName;
    return unexpected(cannot_lock(failed));
  }
  const Trust trust = trust_of(access);
  const std::string path = lock_path(*opened);
  const auto cannot = [](const FileError& error) {
    return unexpected(cannot_lock(error));
  };
  Descriptor fd(openat(
      opened->descriptor->get(), kLockName,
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
  if (auto refused =
          refusal(distrust(trust, fd.get(), info, Use::kRead, 0), path, path)) {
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
                  ") keeps the screens in " + folder_path(*opened)});
  }
  return std::unique_ptr<FolderLock>(
      std::make_unique<HeldLock>(std::move(fd), info));
}

}  // namespace vemo::platform
