#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/case_insensitive_path.h"
#include "platform/posix/write_all.h"
#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

// The folders above the last component of `path`, outermost first, each as
// a path: "/srv/bbs/c/RA/X" gives "/srv", "/srv/bbs", "/srv/bbs/c",
// "/srv/bbs/c/RA".
template <typename Visit>
void for_each_folder_on_the_way(const std::string& path, Visit visit) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;  // a doubled separator
    if (!visit(path.substr(0, slash))) return;
  }
}

// `error` (an errno value from a call on `path`) as a FileError. Where the
// system only says "no such file or directory" or "not a directory", the
// folders on the way are looked at to say which of them is at fault.
FileError error_for(int error, const std::string& path) {
  FileError e{FileProblem::kOther, path, "", error};
  switch (error) {
    case ENOENT:
      e.problem = FileProblem::kNoSuchFile;
      for_each_folder_on_the_way(path, [&](const std::string& folder) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 || errno != ENOENT) return true;
        e.problem = FileProblem::kFolderMissing;
        e.at = folder;
        return false;
      });
      break;
    case ENOTDIR:
      for_each_folder_on_the_way(path, [&](const std::string& folder) {
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
          return true;
        }
        e.problem = FileProblem::kNotAFolder;
        e.at = folder;
        return false;
      });
      break;
    case EACCES:
    case EPERM:
      e.problem = FileProblem::kPermissionDenied;
      break;
    case EISDIR:
      e.problem = FileProblem::kIsAFolder;
      break;
    case EROFS:
      e.problem = FileProblem::kReadOnly;
      break;
    case ENOSPC:
    case EDQUOT:
      e.problem = FileProblem::kNoSpace;
      break;
    case EFBIG:
      e.problem = FileProblem::kFileSizeLimit;
      break;
    case ELOOP:
      e.problem = FileProblem::kLinkLoop;
      break;
    default:
      break;
  }
  return e;
}

class HostInputFile final : public InputFile {
 public:
  HostInputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~HostInputFile() override { close(fd_); }
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  Expected<std::size_t, FileError> read(char* buffer,
                                        std::size_t size) override {
    ssize_t got;
    do {
      got = ::read(fd_, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return unexpected(error_for(errno, path_));
    return static_cast<std::size_t>(got);
  }

 private:
  int fd_;
  std::string path_;
};

class HostOutputFile final : public OutputFile {
 public:
  HostOutputFile(int fd, std::string temporary, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {
    register_temporary_file(temporary_);
  }
  ~HostOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(temporary_.c_str());
    forget_temporary_file();
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  std::optional<FileError> write(std::string_view bytes) override {
    if (write_all(fd_, bytes)) return std::nullopt;
    return error_for(errno, target_);
  }

  std::optional<FileError> commit() override {
    const int synced = fsync(fd_) == 0 ? 0 : errno;
    const int closed = close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    // A full disk may show only now, when the data reach it.
    if (synced != 0) return error_for(synced, target_);
    if (closed != 0) return error_for(closed, target_);
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      return error_for(errno, target_);
    }
    committed_ = true;
    return std::nullopt;
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// Gives the new file `fd` the owner, group and permission bits of the file
// it replaces, or, for a new file, what the umask gives. The owner can only
// be handed over by root (or kept where it is ours already); where that is
// refused, the file stays the writer's, as any new file would, and only the
// mode is carried over.
int take_over_attributes(int fd, const struct stat* replaced) {
  if (replaced == nullptr) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  }
  struct stat fresh {};
  if (fstat(fd, &fresh) == 0 &&
      (fresh.st_uid != replaced->st_uid || fresh.st_gid != replaced->st_gid)) {
    const int refused = fchown(fd, replaced->st_uid, replaced->st_gid);
    (void)refused;
  }
  // After fchown, which clears the set-user-ID bits, so that they are kept.
  return fchmod(fd, replaced->st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

Expected<std::unique_ptr<InputFile>, FileError>
HostFileSystem::open_for_reading(const std::string& path) {
  const std::string resolved = resolve_case_insensitive(path);
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return unexpected(error_for(errno, resolved));
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    close(fd);
    return unexpected(error_for(error, resolved));
  }
  return std::unique_ptr<InputFile>(
      std::make_unique<HostInputFile>(fd, resolved));
}

Expected<std::unique_ptr<OutputFile>, FileError>
HostFileSystem::create_replacement(const std::string& path) {
  const std::string target = resolve_case_insensitive(path);
  struct stat replaced {};
  const bool replaces = stat(target.c_str(), &replaced) == 0;
  // Seen now rather than at the rename, before anything is written.
  if (replaces && S_ISDIR(replaced.st_mode)) {
    return unexpected(error_for(EISDIR, target));
  }
  const std::size_t slash = target.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name =
      slash == std::string::npos ? target : target.substr(slash + 1);
  // A hidden name in the same directory, so that the final rename stays
  // within one file system and cannot be seen half-done.
  std::string temporary = directory + "." + name + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return unexpected(error_for(errno, target));
  const bool regular = replaces && S_ISREG(replaced.st_mode);
  if (const int error = take_over_attributes(fd, regular ? &replaced : nullptr);
      error != 0) {
    close(fd);
    unlink(temporary.c_str());
    return unexpected(error_for(error, target));
  }
  return std::unique_ptr<OutputFile>(
      std::make_unique<HostOutputFile>(fd, std::move(temporary), target));
}

}  // namespace vemo::platform
