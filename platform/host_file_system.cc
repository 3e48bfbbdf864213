/*
 * Reads files through POSIX descriptors, and replaces them by filling a temporary file that a
 * rename then puts over the target. Both opening calls resolve the path's case first, then hand
 * the descriptor to an object that owns and closes it. A replacement runs from creation through
 * writes to one commit; until its rename succeeds the target is untouched, and destruction without
 * that unlinks the temporary file.
 */
#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/case_insensitive_path.h"
#include "platform/standard_streams.h"
#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

class HostInputFile final : public InputFile {
 public:
  explicit HostInputFile(int fd) : fd_(fd) {}
  ~HostInputFile() override { close(fd_); }
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  long read(char* buffer, std::size_t size) override {
    ssize_t got;
    do {
      // A signal that arrives before any byte was read gives EINTR, which is no failure, so the
      // read is repeated.
      got = ::read(fd_, buffer, size);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
  }

 private:
  int fd_;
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
    // Comes after the unlink, so that the path stays registered while the file may still exist.
    forget_temporary_file();
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  bool write(std::string_view bytes) override { return write_all(fd_, bytes); }

  bool commit() override {
    // The content is synced before the rename, so that the final name is not given to data whose
    // write-out failed.
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    // Set even when close fails, so that the destructor cannot close a number that may since
    // belong to another file.
    fd_ = -1;
    if (!synced || !closed) return false;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// The permission bits a replacement gets: those of the file it replaces,
// or what a newly created file would get under the current umask.
mode_t replacement_mode(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    return info.st_mode & 07777;
  }
  // The mask can only be read by setting it, hence the second call to put it back; a mask of 022
  // gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::unique_ptr<InputFile> HostFileSystem::open_for_reading(
    const std::string& path) {
  const std::string resolved = resolve_case_insensitive(path);
  const int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // A folder opens read-only without error, so it has to be refused here.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<HostInputFile>(fd);
}

std::unique_ptr<OutputFile> HostFileSystem::create_replacement(
    const std::string& path) {
  const std::string target = resolve_case_insensitive(path);
  const std::size_t slash = target.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name =
      slash == std::string::npos ? target : target.substr(slash + 1);
  // A hidden name in the same directory, so that the final rename stays
  // within one file system and cannot be seen half-done.
  std::string temporary = directory + "." + name + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  // mkostemp creates the file as 0600, and fchmod ignores the umask, so the full mode is set here.
  if (fchmod(fd, replacement_mode(target)) != 0) {
    close(fd);
    unlink(temporary.c_str());
    return nullptr;
  }
  return std::make_unique<HostOutputFile>(fd, std::move(temporary), target);
}

}  // namespace vemo::platform
