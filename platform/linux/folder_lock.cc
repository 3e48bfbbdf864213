// Linux: a record lock on a file that the one resolver reaches, so that a
// link planted at its name leads nowhere.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/file_error.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/resolve_path.h"

namespace vemo::platform {
namespace {

constexpr std::string_view kLockName = ".vemo-watch.lock";

class HeldLock final : public FolderLock {
 public:
  explicit HeldLock(Descriptor fd) : fd_(std::move(fd)) {}

 private:
  // Closing the file lets the lock go.
  Descriptor fd_;
};

}  // namespace

Expected<std::unique_ptr<FolderLock>, LockRefusal> lock_folder(
    const std::string& folder, const BoardAccess& access) {
  ResolveRules rules;
  rules.trust = access.only_roots_files ? Trust::kRootsOnly : Trust::kOwnRights;
  rules.follow_last_link = false;
  rules.user = access.user;
  const std::string path = folder + "/" + std::string(kLockName);
  auto found = resolve_path(path, rules);
  const auto cannot = [&](const FileError& error) {
    return unexpected(LockRefusal{false, "cannot lock the text folder - " +
                                             error.path + " - " +
                                             describe(error)});
  };
  if (!found) return cannot(found.error());
  Descriptor fd(openat(found->folder.get(), found->name.c_str(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                       0644));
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
  return std::unique_ptr<FolderLock>(std::make_unique<HeldLock>(std::move(fd)));
}

}  // namespace vemo::platform
