#include "platform/linux/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/linux/resolve_path.h"
#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

constexpr std::string_view kWorkSuffix = ".new";

// How long a work file that a live run holds is waited for: a run holds
// it for a few milliseconds, unless its disk hangs.
constexpr int kMostTries = 250;
constexpr long kPauseNanoseconds = 20'000'000;

void pause_a_moment() {
  const timespec pause{0, kPauseNanoseconds};
  nanosleep(&pause, nullptr);
}

// The signals whose handlers remove the work file.
sigset_t interrupting_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&set, signal_number);
  }
  return set;
}

// Takes the lock on the whole of `fd` without waiting: 0, or an errno
// value (EAGAIN where another run holds it).
int lock_without_waiting(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
  const int error = errno;
  // A file system that keeps no locks: the name made with O_EXCL is then
  // all that keeps two runs apart, as on DOS.
  if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) return 0;
  return error == EACCES ? EAGAIN : error;
}

// Whether the file `fd` (whose status goes into `info`) still stands at
// `name` in `folder`: another run may have removed it as a stray before
// its lock was taken.
bool still_at(int folder, const std::string& name, int fd, struct stat& info) {
  struct stat there {};
  return fstat(fd, &info) == 0 &&
         fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         there.st_dev == info.st_dev && there.st_ino == info.st_ino;
}

// Makes the work file `work`, locks it and notes it for the interrupt
// handlers, with their signals held back throughout, so that it is noted
// the moment it is this run's and never before. An errno value where it
// could not be made (EEXIST: something stands at the name) or was taken
// by another run before it was locked (EAGAIN).
int make_and_lock(int folder, WorkFile& work, mode_t mode,
                  std::string_view shown_folder) {
  const sigset_t held = interrupting_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  work.fd = Descriptor(openat(
      folder, work.name.c_str(),
      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
  int error = work.fd.is_open() ? lock_without_waiting(work.fd.get()) : errno;
  if (error == 0 && !still_at(folder, work.name, work.fd.get(), work.info)) {
    error = EAGAIN;
  }
  if (error == 0) register_temporary_file(shown_folder, work.name);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (error != 0) work.fd.reset();
  return error;
}

// Clears what stands at the work file's name `name`: a stray of a run
// that ended, or anything else put there, is removed; a file a live run
// holds is left to it. Only a regular file of the user whose rights are
// in use, with one link, can be a run's: only such a file is opened
// (without blocking, never followed), judged again on the object opened,
// and locked while it is removed, so that no run that holds it can be
// left renaming a name that is no longer its file. Anything else (a link,
// a FIFO, another user's file, a hard link to one) is removed unopened.
// EAGAIN where a live run holds it; 0 once the name is free, or an errno
// value.
int clear_name(int folder, const std::string& name) {
  struct stat seen {};
  if (fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISDIR(seen.st_mode)) return EISDIR;
  Descriptor fd;
  if (S_ISREG(seen.st_mode) && seen.st_uid == geteuid() && seen.st_nlink == 1) {
    fd = Descriptor(
        openat(folder, name.c_str(),
               O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (fd.is_open()) {
      if (fstat(fd.get(), &opened) != 0) return errno;
      // Swapped since it was looked at: looked at again.
      if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
        return 0;
      }
      if (const int error = lock_without_waiting(fd.get()); error != 0) {
        return error;
      }
    }
  }
  if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  return 0;
}

}  // namespace

std::string work_file_name(std::string_view name) {
  std::string work = ".";
  work.append(name).append(kWorkSuffix);
  return work;
}

Expected<WorkFile, FileError> claim_work_file(int folder, std::string_view name,
                                              mode_t mode,
                                              std::string_view shown_folder,
                                              const std::string& shown,
                                              const std::string& user) {
  WorkFile work{Descriptor(), work_file_name(name), {}};
  const auto failure = [&](int error) {
    return file_error(error, shown, user);
  };
  for (int attempt = 0; attempt < kMostTries; ++attempt) {
    int error = make_and_lock(folder, work, mode, shown_folder);
    if (error == 0) return work;
    if (error == EEXIST) {
      error = clear_name(folder, work.name);
      // What stands at the work file's name and cannot be cleared (a
      // folder, say) is named as itself.
      if (error != 0 && error != EAGAIN) {
        std::string path(shown_folder);
        return unexpected(file_error(error, path.append(work.name), user));
      }
    }
    if (error == 0) continue;
    if (error != EAGAIN) return unexpected(failure(error));
    pause_a_moment();
  }
  FileError busy = failure(EAGAIN);
  busy.problem = FileProblem::kInUse;
  return unexpected(std::move(busy));
}

}  // namespace vemo::platform
