// Linux: flock(2) on a file that the one resolver reaches, so that a link
// planted at its name leads nowhere.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/file_error.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/resolve_path.h"
#include "platform/linux/write_all.h"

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
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      return cannot(file_error(errno, path, access.user));
    }
    char holder[32] = {};
    const ssize_t got = pread(fd.get(), holder, sizeof holder - 1, 0);
    std::string pid(holder, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
      pid.pop_back();
    }
    return unexpected(
        LockRefusal{true, "another vemo-watch (process " +
                              (pid.empty() ? std::string("unknown") : pid) +
                              ") keeps the screens in " + folder});
  }
  const std::string mine = std::to_string(getpid()) + "\n";
  if (ftruncate(fd.get(), 0) != 0 || !write_all(fd.get(), mine)) {
    return cannot(file_error(errno, path, access.user));
  }
  return std::unique_ptr<FolderLock>(std::make_unique<HeldLock>(std::move(fd)));
}

}  // namespace vemo::platform
