// POSIX files, reached one path component at a time from an open folder
// (openat and friends), the way systemd-tmpfiles walks paths it does not
// trust. The walk is where letter case is matched as DOS would, where a
// missing folder or a file in a folder's place is named, and, when root
// kept its rights, where a symbolic link of another user is refused before
// it is followed. Files are then opened, made and renamed relative to the
// folder the walk ended in, so that nothing swapped in on the way after
// the check can redirect them.
#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/linux/entry_ignoring_case.h"
#include "platform/posix/accounts.h"
#include "platform/posix/write_all.h"
#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// A file descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The entry of the open folder `folder` whose name equals `name` but for
// letter case.
std::optional<std::string> find_entry(int folder, std::string_view name) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return std::nullopt;
  auto entry = entry_ignoring_case(listing, name);
  close(listing);
  return entry;
}

FileError problem(FileProblem kind, std::string path, std::string at = "",
                  std::string user = "") {
  return {kind, std::move(path), std::move(at), 0, std::move(user)};
}

// `error` (an errno value from a call on `path`) as a FileError.
FileError error_for(int error, const std::string& path) {
  FileError e = problem(FileProblem::kOther, path);
  e.os_error = error;
  switch (error) {
    case ENOENT:
      e.problem = FileProblem::kNoSuchFile;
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

// `error` for `path` as met with the rights of `user` (empty: the
// process's own), whom a refusal names.
FileError refusal(int error, const std::string& path, const std::string& user) {
  FileError e = error_for(error, path);
  if (e.problem == FileProblem::kPermissionDenied) e.user = user;
  return e;
}

// What stands at a name that is not a regular file, as a problem; kOther
// for a regular file.
FileProblem problem_of_kind(mode_t mode) {
  if (S_ISREG(mode)) return FileProblem::kOther;
  if (S_ISDIR(mode)) return FileProblem::kIsAFolder;
  if (S_ISFIFO(mode)) return FileProblem::kIsAFifo;
  if (S_ISSOCK(mode)) return FileProblem::kIsASocket;
  return FileProblem::kIsADevice;
}

FileStamp stamp_of(const struct stat& info) {
  return {static_cast<unsigned long long>(info.st_dev),
          static_cast<unsigned long long>(info.st_ino),
          static_cast<unsigned long long>(info.st_size),
          static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL +
              info.st_mtim.tv_nsec};
}

// Where a walk ended: the open folder that holds the last name of the
// path, that name as found on disk, and what stands there (nothing when
// the name is free).
struct Located {
  Descriptor folder;
  std::string name;
  std::optional<struct stat> info;
  // The path as shown in a reason: as given, with names in the letter case
  // found on disk.
  std::string shown;
  // How much of `shown` names the folder (up to its last separator), for
  // the temporary file's clean-up; 0 where the last name came from a
  // link's target, which only reading follows and needs no folder for.
  std::size_t shown_folder_size = 0;
};

// One name still to be walked through, and where it stands in the shown
// path (npos for names that come from a link's target).
struct Step {
  std::string name;
  std::size_t shown_at = std::string::npos;
};

// The names still to be walked through, the next one last, so that a
// link's target can be put in front of the rest cheaply.
using Steps = std::vector<Step>;

// Puts the names of `path` in front of `steps`.
void push_names(Steps& steps, std::string_view path, bool from_link) {
  const std::size_t first = steps.size();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      steps.push_back({std::string(path.substr(start, end - start)),
                       from_link ? std::string::npos : start});
    }
    start = end + 1;
  }
  std::reverse(steps.begin() + static_cast<long>(first), steps.end());
}

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// "." and "..", which only the full walk works out.
bool is_dot_name(std::string_view name) { return name == "." || name == ".."; }

// The folder the last walk from the root ended in, kept open: a run opens
// three or four files in one folder and the one below it, and the walk
// from the root is the dearer part of opening each. Before it is used
// again, its path is looked up (its metadata only) to be sure it still
// names that folder, and not through a link at its last name: a watcher
// that runs for months must find a folder, or a link, put in its place.
// One for the process, as a walk means the same whichever file system
// object makes it; it holds no string, so that nothing is left to tear
// down at exit, where the kernel closes the descriptor.
class KnownFolder {
 public:
  // A descriptor of the kept folder, where the path `names` (of `size`
  // bytes) is that folder or lies below it and the kept path still names
  // it; -1 otherwise.
  int holding(const char* names, std::size_t size) {
    if (fd_ < 0 || size < size_ || std::memcmp(names, path_, size_) != 0 ||
        (size > size_ && names[size_] != '/')) {
      return -1;
    }
    struct stat info {};
    if (fstatat(AT_FDCWD, path_, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        info.st_dev != device_ || info.st_ino != inode_) {
      forget();
      return -1;
    }
    return fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  }
  std::size_t size() const { return size_; }

  // Keeps `folder`, reached without links at the path `names` (shorter
  // than PATH_MAX); not the root, which takes no walk.
  void keep(const char* names, std::size_t size, int folder) {
    struct stat info {};
    if (size < 2 || fstat(folder, &info) != 0) return;
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    forget();
    fd_ = copy;
    std::memcpy(path_, names, size);
    path_[size] = '\0';
    size_ = size;
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }

 private:
  void forget() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    size_ = 0;
  }

  int fd_ = -1;
  char path_[PATH_MAX] = {};
  std::size_t size_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

KnownFolder known_folder;

// The folder opened one name at a time from the root (or from the known
// folder, where it lies in it), each name refused if it is a link
// (O_NOFOLLOW with O_DIRECTORY): what openat2's RESOLVE_NO_SYMLINKS does,
// in calls every kernel (and valgrind) has. The names are cut out of
// `names`, a copy of the path, in place, and put back after.
// Nothing for a relative path or one with "." or "..".
int open_without_links(char* names, std::size_t size) {
  if (names[0] != '/') return -1;
  char* const end = names + size;
  char* name = names + 1;
  int at = known_folder.holding(names, size);
  const bool from_root = at < 0;
  if (from_root) {
    at = open("/", kFolderFlags);
  } else {
    name = names + known_folder.size() + 1;
  }
  while (name < end && at >= 0) {
    char* slash = static_cast<char*>(std::memchr(name, '/', end - name));
    if (slash == nullptr) slash = end;
    *slash = '\0';
    if (is_dot_name(std::string_view(name, slash - name))) {
      close(at);
      return -1;
    }
    if (slash > name) {
      const int next = openat(at, name, kFolderFlags | O_NOFOLLOW);
      close(at);
      at = next;
    }
    if (slash < end) *slash = '/';
    name = slash + 1;
  }
  if (from_root && at >= 0) known_folder.keep(names, size, at);
  return at;
}

// The folder `folder`, its path cut out of a longer one; where root kept
// its rights (`without_links`), without following any link on the way.
int open_folder(std::string_view folder, bool without_links) {
  char path[PATH_MAX];
  if (folder.size() >= sizeof path) return -1;
  folder.copy(path, folder.size());
  path[folder.size()] = '\0';
  return without_links ? open_without_links(path, folder.size())
                       : open(path, kFolderFlags);
}

// The folder that holds the last name of `path`, opened as open_folder
// opens it, with `name_at` set to where that name starts; -1 where the
// path names no folder, ends in a separator or ends in "." or "..".
int open_parent(const std::string& path, bool without_links,
                std::size_t& name_at) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size() ||
      is_dot_name(std::string_view(path).substr(slash + 1))) {
    return -1;
  }
  name_at = slash + 1;
  return open_folder(slash == 0 ? "/" : std::string_view(path).substr(0, slash),
                     without_links);
}

class Walker {
 public:
  explicit Walker(BoardAccess access) : access_(std::move(access)) {}

  // Walks `path` to its last name, following links on the way (and, with
  // `follow_last`, at the last name too).
  Expected<Located, FileError> walk(const std::string& path,
                                    bool follow_last) const {
    if (auto quick = walk_as_written(path, follow_last)) {
      return std::move(*quick);
    }
    std::string shown = path;
    Steps steps;
    steps.reserve(16);
    push_names(steps, path, false);
    Descriptor folder(open(path.starts_with('/') ? "/" : ".", kFolderFlags));
    if (folder.get() < 0) return unexpected(refusal(errno, shown));
    // The end of the shown path up to the name last walked through.
    std::size_t shown_end = path.starts_with('/') ? 1 : 0;
    int links = 0;
    while (!steps.empty()) {
      Step step = std::move(steps.back());
      steps.pop_back();
      const bool last = steps.empty();
      if (step.shown_at != std::string::npos) {
        shown_end = step.shown_at + step.name.size();
      }
      struct stat info {};
      int failed = lookup(folder.get(), step, shown, info);
      if (failed == ENOENT) {
        if (last) {
          return Located{std::move(folder), step.name, std::nullopt, shown,
                         folder_size(step)};
        }
        return unexpected(problem(FileProblem::kFolderMissing, shown,
                                  shown.substr(0, shown_end)));
      }
      if (failed != 0) return unexpected(refusal(failed, shown));

      if (S_ISLNK(info.st_mode) && (!last || follow_last)) {
        if (access_.refuses_others_links && info.st_uid != 0) {
          return unexpected(problem(FileProblem::kOthersLink, shown,
                                    shown.substr(0, shown_end),
                                    user_name(info.st_uid)));
        }
        if (++links > kMaxLinks) return unexpected(refusal(ELOOP, shown));
        std::string target(static_cast<std::size_t>(info.st_size) + 256, '\0');
        const ssize_t length = readlinkat(folder.get(), step.name.c_str(),
                                          target.data(), target.size());
        if (length < 0) return unexpected(refusal(errno, shown));
        target.resize(static_cast<std::size_t>(length));
        if (target.starts_with('/')) {
          folder = Descriptor(open("/", kFolderFlags));
          if (folder.get() < 0) return unexpected(refusal(errno, shown));
        }
        push_names(steps, target, true);
        if (steps.empty()) {  // a link to "/" itself
          return unexpected(refusal(EISDIR, shown));
        }
        continue;
      }
      if (last) {
        return Located{std::move(folder), step.name, info, shown,
                       folder_size(step)};
      }
      if (!S_ISDIR(info.st_mode)) {
        return unexpected(problem(FileProblem::kNotAFolder, shown,
                                  shown.substr(0, shown_end)));
      }
      Descriptor next(
          openat(folder.get(), step.name.c_str(), kFolderFlags | O_NOFOLLOW));
      if (next.get() < 0) return unexpected(refusal(errno, shown));
      folder = std::move(next);
    }
    // Nothing but separators: the root or the current folder itself.
    return unexpected(refusal(EISDIR, shown));
  }

  // `error` for `path`, naming the user whose rights were refused.
  FileError refusal(int error, const std::string& path) const {
    return platform::refusal(error, path, access_.user);
  }

 private:
  // Most paths stand as written: then the folder that holds the last name
  // is opened in one call, which lets the kernel walk it (and check every
  // step with the rights in use), and only the last name is looked up
  // here, in either letter case. Where root kept its rights, only a
  // folder reached without any link goes this way, so that no link of
  // another user is followed unchecked. Nothing where the full walk must
  // look closer (a folder in another letter case, a link on the way or at
  // the last name to follow, any refusal): the walk then also says what is
  // wrong where.
  std::optional<Located> walk_as_written(const std::string& path,
                                         bool follow_last) const {
    std::size_t name_at = 0;
    Descriptor folder(open_parent(path, access_.refuses_others_links, name_at));
    if (folder.get() < 0) return std::nullopt;
    Step step{path.substr(name_at), name_at};
    std::string shown = path;
    struct stat info {};
    const int failed = lookup(folder.get(), step, shown, info);
    if (failed != 0 && failed != ENOENT) return std::nullopt;
    if (failed == 0 && S_ISLNK(info.st_mode) && follow_last) {
      return std::nullopt;
    }
    return Located{std::move(folder), std::move(step.name),
                   failed == 0 ? std::optional(info) : std::nullopt,
                   std::move(shown), name_at};
  }

  // Looks `step` up in `folder` without following a link, trying the other
  // letter case where the name is not there as written; the name found
  // goes into `step` and `shown`. Returns 0 or an errno value.
  static int lookup(int folder, Step& step, std::string& shown,
                    struct stat& info) {
    if (fstatat(folder, step.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      return 0;
    }
    const int error = errno;
    if (error != ENOENT || is_dot_name(step.name)) return error;
    const auto entry = find_entry(folder, step.name);
    if (!entry) return ENOENT;
    if (fstatat(folder, entry->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno;
    }
    if (step.shown_at != std::string::npos) {
      shown.replace(step.shown_at, step.name.size(), *entry);
    }
    step.name = *entry;
    return 0;
  }

  // How much of the shown path names the folder that holds the last name.
  static std::size_t folder_size(const Step& step) {
    // A last name from a link's target: only reading follows one there,
    // and it needs no folder.
    return step.shown_at == std::string::npos ? 0 : step.shown_at;
  }

  BoardAccess access_;
};

class HostInputFile final : public InputFile {
 public:
  HostInputFile(Descriptor fd, std::string path, std::string user)
      : fd_(std::move(fd)), path_(std::move(path)), user_(std::move(user)) {}

  Expected<std::size_t, FileError> read(char* buffer,
                                        std::size_t size) override {
    ssize_t got;
    do {
      got = ::read(fd_.get(), buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return unexpected(refusal(errno, path_, user_));
    return static_cast<std::size_t>(got);
  }

 private:
  Descriptor fd_;
  std::string path_;
  std::string user_;
};

// The signals whose handlers remove the temporary file.
sigset_t interrupting_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&set, signal_number);
  }
  return set;
}

class HostOutputFile final : public OutputFile {
 public:
  HostOutputFile(Descriptor fd, Located target, std::string temporary,
                 Walker walker)
      : fd_(std::move(fd)),
        target_(std::move(target)),
        temporary_(std::move(temporary)),
        walker_(std::move(walker)) {}
  ~HostOutputFile() override {
    fd_.reset();
    if (!committed_) unlinkat(target_.folder.get(), temporary_.c_str(), 0);
    forget_temporary_file();
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  std::optional<FileError> write(std::string_view bytes) override {
    if (write_all(fd_.get(), bytes)) return std::nullopt;
    return walker_.refusal(errno, target_.shown);
  }

  std::optional<FileStamp> stamp() const override { return stamp_; }

  std::optional<FileError> commit() override {
    const int synced = fsync(fd_.get()) == 0 ? 0 : errno;
    struct stat info {};
    const bool stamped = fstat(fd_.get(), &info) == 0;
    const int closed = close(fd_.release()) == 0 ? 0 : errno;
    // A full disk may show only now, when the data reach it.
    if (synced != 0) return walker_.refusal(synced, target_.shown);
    if (closed != 0) return walker_.refusal(closed, target_.shown);
    // The rename replaces whatever stands at the name, a link included,
    // rather than the file a link points to.
    if (renameat(target_.folder.get(), temporary_.c_str(), target_.folder.get(),
                 target_.name.c_str()) != 0) {
      return walker_.refusal(errno, target_.shown);
    }
    committed_ = true;
    if (stamped) stamp_ = stamp_of(info);
    return std::nullopt;
  }

 private:
  Descriptor fd_;
  Located target_;
  std::string temporary_;
  // For the reasons it gives.
  Walker walker_;
  bool committed_ = false;
  std::optional<FileStamp> stamp_;
};

// Gives the new file `fd` the owner, group, read and write bits of the
// regular file it replaces, or, for a new file, what the umask gives. No
// set-user-ID, set-group-ID, sticky or execute bit is carried over: a
// screen is text. The owner can only be handed over by root (or kept where
// it is ours already); where that is refused, the file stays the writer's,
// as any new file would, and only the mode is carried over.
int take_over_attributes(int fd, const struct stat* replaced) {
  constexpr mode_t kReadWrite = 0666;
  if (!replaced) {
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, kReadWrite & ~mask) == 0 ? 0 : errno;
  }
  struct stat fresh {};
  if (fstat(fd, &fresh) == 0 &&
      (fresh.st_uid != replaced->st_uid || fresh.st_gid != replaced->st_gid)) {
    const int refused = fchown(fd, replaced->st_uid, replaced->st_gid);
    (void)refused;
  }
  return fchmod(fd, replaced->st_mode & kReadWrite) == 0 ? 0 : errno;
}

// A hidden name beside `name` for its replacement, such as
// ".NETADDR1.ANS.k3x9Qa": in the same folder, so that the final rename
// stays within one file system and cannot be seen half-done.
std::string temporary_name(const std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != sizeof random) {
    const unsigned long long seed =
        static_cast<unsigned long long>(getpid()) * 2654435761ULL ^
        static_cast<unsigned long long>(
            reinterpret_cast<std::uintptr_t>(&seed));
    for (std::size_t i = 0; i < sizeof random; ++i) {
      random[i] = static_cast<unsigned char>(seed >> (i * 8));
    }
  }
  std::string temporary(name.size() + 2 + sizeof random, '.');
  name.copy(temporary.data() + 1, name.size());
  char* letter = temporary.data() + name.size() + 2;
  for (const unsigned char r : random) {
    *letter++ = kLetters[r % (sizeof kLetters - 1)];
  }
  return temporary;
}

// The regular file `name` of `folder` (AT_FDCWD for the current folder
// or a whole path), opened without blocking; nothing where it is anything
// else, a link included when `follow` is false, or was swapped between the
// two looks.
Descriptor open_regular(int folder, const char* name, bool follow) {
  struct stat named {};
  if (fstatat(folder, name, &named, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(named.st_mode)) {
    return Descriptor();
  }
  Descriptor fd(openat(folder, name,
                       O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                           (follow ? 0 : O_NOFOLLOW)));
  struct stat opened {};
  if (fd.get() < 0 || fstat(fd.get(), &opened) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return Descriptor();
  }
  return fd;
}

// Opens `path` as it is written, where it names a regular file, without
// a walk: with the process's own rights (or the board user's) the kernel
// checks every step; where root kept its rights, the folder is reached
// without any link and the file must be no link either. Nothing where the
// walk must look closer: a missing name, another letter case, a refusal, a
// link, anything but a regular file, or a file swapped between two looks.
Descriptor open_as_written(const std::string& path, bool refuses_others_links) {
  if (!refuses_others_links) return open_regular(AT_FDCWD, path.c_str(), true);
  std::size_t name_at = 0;
  const Descriptor folder(open_parent(path, true, name_at));
  if (folder.get() < 0) return Descriptor();
  return open_regular(folder.get(), path.c_str() + name_at, false);
}

}  // namespace

HostFileSystem::HostFileSystem(BoardAccess access)
    : access_(std::move(access)) {}

Expected<std::unique_ptr<InputFile>, FileError>
HostFileSystem::open_for_reading(const std::string& path) {
  if (Descriptor fd = open_as_written(path, access_.refuses_others_links);
      fd.get() >= 0) {
    return std::unique_ptr<InputFile>(
        std::make_unique<HostInputFile>(std::move(fd), path, access_.user));
  }
  const Walker walker(access_);
  auto located = walker.walk(path, true);
  if (!located) return unexpected(located.error());
  if (!located->info) {
    return unexpected(problem(FileProblem::kNoSuchFile, located->shown));
  }
  if (const FileProblem kind = problem_of_kind(located->info->st_mode);
      kind != FileProblem::kOther) {
    return unexpected(problem(kind, located->shown));
  }
  // Without blocking and without following a link, in case the name was
  // swapped since the walk looked at it: a FIFO put there now must not
  // keep the run waiting.
  Descriptor fd(
      openat(located->folder.get(), located->name.c_str(),
             O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return unexpected(walker.refusal(errno, located->shown));
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) {
    return unexpected(walker.refusal(errno, located->shown));
  }
  if (const FileProblem kind = problem_of_kind(info.st_mode);
      kind != FileProblem::kOther) {
    return unexpected(problem(kind, located->shown));
  }
  return std::unique_ptr<InputFile>(std::make_unique<HostInputFile>(
      std::move(fd), std::move(located->shown), access_.user));
}

Expected<std::unique_ptr<OutputFile>, FileError>
HostFileSystem::create_replacement(const std::string& path) {
  const Walker walker(access_);
  // A link at the screen's name is not followed: it is replaced.
  auto located = walker.walk(path, false);
  if (!located) return unexpected(located.error());
  const std::optional<struct stat>& replaced = located->info;
  // Seen now rather than at the rename, before anything is written.
  if (replaced && S_ISDIR(replaced->st_mode)) {
    return unexpected(problem(FileProblem::kIsAFolder, located->shown));
  }
  const struct stat* kept =
      replaced && S_ISREG(replaced->st_mode) ? &*replaced : nullptr;

  // The temporary file is noted for the interrupt handlers in the same
  // breath as it is made, with their signals held back in between, so that
  // no moment is left where it exists unnoted.
  const sigset_t held = interrupting_signals();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = temporary_name(located->name);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    Descriptor fd(openat(located->folder.get(), temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0600));
    const int error = errno;
    if (fd.get() >= 0) {
      register_temporary_file(std::string_view(located->shown)
                                  .substr(0, located->shown_folder_size),
                              temporary);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd.get() < 0 && error == EEXIST) continue;
    if (fd.get() < 0) return unexpected(walker.refusal(error, located->shown));

    if (const int refused = take_over_attributes(fd.get(), kept);
        refused != 0) {
      unlinkat(located->folder.get(), temporary.c_str(), 0);
      forget_temporary_file();
      return unexpected(walker.refusal(refused, located->shown));
    }
    return std::unique_ptr<OutputFile>(std::make_unique<HostOutputFile>(
        std::move(fd), std::move(*located), temporary, walker));
  }
  return unexpected(walker.refusal(EEXIST, located->shown));
}

std::optional<FileStamp> HostFileSystem::stamp(const std::string& path) {
  const Walker walker(access_);
  auto located = walker.walk(path, false);
  if (!located || !located->info || !S_ISREG(located->info->st_mode)) {
    return std::nullopt;
  }
  return stamp_of(*located->info);
}

}  // namespace vemo::platform
