// Linux files, each reached through the one resolver (resolve_path.h),
// which walks the path a name at a time from open folders, matches letter
// case as DOS would and applies the rules of whose objects may be passed.
// Files are then opened, made and renamed relative to the folder the walk
// ended in, and judged on the descriptor opened, so that nothing swapped
// in after a check can redirect them.
#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/linux/descriptor.h"
#include "platform/linux/host_folder.h"
#include "platform/linux/resolve_path.h"
#include "platform/linux/work_file.h"
#include "platform/linux/write_all.h"
#include "platform/temporary_files.h"
#include "platform/trails.h"

namespace vemo::platform {
namespace {

FileError problem(FileProblem kind, std::string path) {
  return {kind, std::move(path)};
}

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
    if (got < 0) return unexpected(file_error(errno, path_, user_));
    return static_cast<std::size_t>(got);
  }

 private:
  Descriptor fd_;
  std::string path_;
  std::string user_;
};

// Removing what stands at the name a walk found: a link itself, not what
// it points to.
Expected<bool, FileError> remove_found(Expected<Resolved, FileError> found,
                                       const std::string& user) {
  if (!found) {
    if (found.error().problem == FileProblem::kFolderMissing) return false;
    return unexpected(std::move(found.error()));
  }
  if (!found->info) return false;
  if (S_ISDIR(found->info->st_mode)) {
    return unexpected(problem(FileProblem::kIsAFolder, found->shown));
  }
  if (unlinkat(found->folder->get(), found->name.c_str(), 0) != 0) {
    if (errno == ENOENT) return false;
    return unexpected(file_error(errno, found->shown, user));
  }
  return true;
}

class HostOutputFile final : public OutputFile {
 public:
  HostOutputFile(WorkFile work, Resolved target, ResolveRules rules)
      : work_(std::move(work)),
        target_(std::move(target)),
        rules_(std::move(rules)) {}
  ~HostOutputFile() override {
    // Removed while its lock is still held, so that no other run takes
    // it for a stray of its own and no one removes another's.
    if (!committed_) unlinkat(target_.folder->get(), work_.name.c_str(), 0);
    forget_temporary_file();
  }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  std::optional<FileError> write(std::string_view bytes) override {
    if (write_all(work_.fd.get(), bytes)) return std::nullopt;
    return failure(errno);
  }

  std::optional<FileStamp> stamp() const override { return stamp_; }

  std::optional<FileError> commit() override {
    const int synced = fsync(work_.fd.get()) == 0 ? 0 : errno;
    // The lock goes with the file's open description, which a second
    // descriptor keeps until the rename is done; closing the first still
    // says whether the data reached the disk.
    const Descriptor lock(dup(work_.fd.get()));
    const int not_kept = lock.is_open() ? 0 : errno;
    const int closed = close(work_.fd.release()) == 0 ? 0 : errno;
    // A full disk may show only now, when the data reach it.
    if (synced != 0) return failure(synced);
    if (closed != 0) return failure(closed);
    if (not_kept != 0) return failure(not_kept);
    // The rename replaces whatever stands at the name, a link included,
    // rather than the file a link points to.
    if (renameat(target_.folder->get(), work_.name.c_str(),
                 target_.folder->get(), target_.name.c_str()) != 0) {
      return failure(errno);
    }
    committed_ = true;
    // Taken after the rename, which changes the file's change time, from
    // the file itself rather than from its name.
    struct stat info {};
    if (fstat(lock.get(), &info) == 0) stamp_ = stamp_of(info);
    return std::nullopt;
  }

  bool found_at_its_name() const override { return target_.info.has_value(); }

 private:
  FileError failure(int error) const {
    return file_error(error, target_.shown, rules_.user);
  }

  WorkFile work_;
  Resolved target_;
  // Whose rights are in use, for the reasons it gives, and how its name
  // was matched.
  ResolveRules rules_;
  bool committed_ = false;
  std::optional<FileStamp> stamp_;
};

// The read and write bits a file is made with.
constexpr mode_t kReadWrite = 0666;

// Whether a new screen may take the attributes of `replaced`, what stood
// at its name: only a regular file of the user whose rights are in use,
// with one link. Another's may have been put there to hand its owner and
// mode on (a link to /etc/shadow), and the screen it replaces is never
// read, so it is replaced all the same, as a new file.
const struct stat* attributes_to_keep(
    const std::optional<struct stat>& replaced) {
  if (!replaced || !S_ISREG(replaced->st_mode) ||
      replaced->st_uid != geteuid() || replaced->st_nlink != 1) {
    return nullptr;
  }
  return &*replaced;
}

// The mode the work file for a replacement is made with: a new file
// gets what the umask (or the folder's default access list) gives, as
// any file made there would; one that replaces a file starts readable to
// its writer alone, until it has the bits of the file it replaces.
mode_t mode_to_make(const struct stat* replaced) {
  return replaced ? 0600 : kReadWrite;
}

// Gives the new file `work` the group, read and write bits of the file
// it replaces, where it keeps them. No set-user-ID, set-group-ID, sticky
// or execute bit is carried over: a screen is text. The owner is the
// writer's already; where the group cannot be handed over, the file keeps
// its own, as any new file would, and only the mode is carried over.
int take_over_attributes(const WorkFile& work, const struct stat* replaced) {
  if (!replaced) return 0;
  if (work.info.st_gid != replaced->st_gid) {
    const int refused =
        fchown(work.fd.get(), replaced->st_uid, replaced->st_gid);
    (void)refused;
  }
  return fchmod(work.fd.get(), replaced->st_mode & kReadWrite) == 0 ? 0 : errno;
}

// The short names of DOSBox's that walks took for long names, since the
// program last asked (HostFileSystem::take_notes): one list for the
// process, whose one file system reaches every board file.
std::vector<std::string>& short_names_taken() {
  static std::vector<std::string> taken;
  return taken;
}

// The trails of the walks made since the program last asked
// (TrailKeeper::take_trails): one list for the process, as for the short
// names, whose one file system and its folders walk every way. None is
// kept until a program asks for the host's keeper: vemo, which watches
// nothing, keeps no trail and no folder on the way open past its walk.
std::optional<std::vector<Trail>>& trails_walked() {
  static std::optional<std::vector<Trail>> walked;
  return walked;
}

// Keeps `trail`, where trails are kept.
void keep(const Trail& trail) {
  if (trails_walked()) trails_walked()->push_back(trail);
}

// `steps` as a trail.
Trail trail_of(TrailSteps steps) {
  return {std::make_shared<const TrailSteps>(std::move(steps))};
}

// `walked`'s result, its trail kept for take_trails.
template <typename Found>
Expected<Found, FileError> kept(Walked<Found> walked) {
  if (trails_walked()) keep(trail_of(std::move(walked.trail)));
  return std::move(walked.found);
}

// How the rights in use walk a board's paths: to a file, whose object
// the walk need not open, as it is opened by its name and judged then,
// and whose name is matched as `names` says.
ResolveRules rules_for(const BoardAccess& access, bool follow_last_link,
                       NameMatching names) {
  ResolveRules rules;
  rules.trust = trust_of(access);
  rules.last_name = names;
  rules.follow_last_link = follow_last_link;
  rules.last = Reach::kLookAt;
  rules.user = access.user;
  rules.short_names_taken = &short_names_taken();
  return rules;
}

// The same to a file to read, whose object the walk opens (O_PATH) and
// judges, for it to be opened again as itself (see open_regular).
ResolveRules reading_rules(const BoardAccess& access, NameMatching names) {
  ResolveRules rules = rules_for(access, true, names);
  rules.last = Reach::kOpen;
  return rules;
}

// The same to a folder, which is held open to walk on from.
ResolveRules folder_rules(const BoardAccess& access) {
  ResolveRules rules = rules_for(access, true, NameMatching::kAnyCase);
  rules.last = Reach::kOpen;
  return rules;
}

// `object`, opened O_PATH by a walk, opened again for reading through
// its /proc entry: the very object the walk judged, with no second look
// by name (on a board share, each look is a round trip). Not open where
// /proc is not mounted.
Descriptor reopened_for_reading(const Descriptor& object) {
  const std::string entry = "/proc/self/fd/" + std::to_string(object.get());
  return Descriptor(
      open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// The regular file that `found` (followed to its end) names, opened for
// reading without blocking, and judged on what was opened: a FIFO or
// device is never opened, and a file of another user is not read where
// root uses only its own. Where the walk opened the object (O_PATH), that
// object is opened again and its status stands; otherwise the name is
// opened, and judged on what was opened, as it may have been swapped
// since the walk looked at it.
Expected<Descriptor, FileError> open_regular(const Resolved& found,
                                             const ResolveRules& rules) {
  if (!found.info)
    return unexpected(problem(FileProblem::kNoSuchFile, found.shown));
  if (const FileProblem kind = problem_of_kind(found.info->st_mode);
      kind != FileProblem::kOther) {
    return unexpected(problem(kind, found.shown));
  }
  struct stat info = *found.info;
  Descriptor fd;
  if (found.object.is_open()) fd = reopened_for_reading(found.object);
  if (!fd.is_open()) {
    if (found.object.is_open() && errno != ENOENT) {
      return unexpected(file_error(errno, found.shown, rules.user));
    }
    fd = Descriptor(
        openat(found.folder->get(), found.name.c_str(),
               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.is_open() || fstat(fd.get(), &info) != 0) {
      return unexpected(file_error(errno, found.shown, rules.user));
    }
    if (const FileProblem kind = problem_of_kind(info.st_mode);
        kind != FileProblem::kOther) {
      return unexpected(problem(kind, found.shown));
    }
  }
  // Root reads only a file that nobody else could have changed, nor
  // linked: a link made in the board's folder could give any file of
  // root's the board file's name.
  if (auto refused =
          refusal(distrust(rules.trust, fd.get(), info, Use::kRead, 0),
                  found.shown, found.shown)) {
    return unexpected(std::move(*refused));
  }
  return fd;
}

// Reading the file a walk found.
Expected<std::unique_ptr<InputFile>, FileError> open_found(
    Expected<Resolved, FileError> found, const ResolveRules& rules) {
  if (!found) return unexpected(std::move(found.error()));
  auto fd = open_regular(*found, rules);
  if (!fd) return unexpected(fd.error());
  return std::unique_ptr<InputFile>(std::make_unique<HostInputFile>(
      std::move(*fd), std::move(found->shown), rules.user));
}

// Replacing the file a walk found: a link at its name is not followed,
// it is replaced.
Expected<std::unique_ptr<OutputFile>, FileError> replace_found(
    Expected<Resolved, FileError> found, const ResolveRules& rules) {
  const std::string& user = rules.user;
  if (!found) return unexpected(std::move(found.error()));
  const std::optional<struct stat>& replaced = found->info;
  // Seen now rather than at the rename, before anything is written.
  if (replaced && S_ISDIR(replaced->st_mode)) {
    return unexpected(problem(FileProblem::kIsAFolder, found->shown));
  }
  const struct stat* kept = attributes_to_keep(replaced);
  auto work = claim_work_file(
      found->folder->get(), found->name, mode_to_make(kept),
      std::string_view(found->shown).substr(0, found->shown_folder_size),
      found->shown, user);
  if (!work) return unexpected(std::move(work.error()));
  if (const int refused = take_over_attributes(*work, kept); refused != 0) {
    unlinkat(found->folder->get(), work->name.c_str(), 0);
    forget_temporary_file();
    return unexpected(file_error(refused, found->shown, user));
  }
  return std::unique_ptr<OutputFile>(std::make_unique<HostOutputFile>(
      std::move(*work), std::move(*found), rules));
}

// The stamp of the regular file a walk found, without following a link
// at its name.
std::optional<FileStamp> stamp_found(
    const Expected<Resolved, FileError>& found) {
  if (!found || !found->info || !S_ISREG(found->info->st_mode)) {
    return std::nullopt;
  }
  return stamp_of(*found->info);
}

// A folder opened once, each name walked to from it; or, where it could
// not be opened, the reason, said for each name asked for.
class HostFolder final : public Folder {
 public:
  // `failed_trail`: the trail of the walk that failed to open it, where
  // one did.
  HostFolder(Expected<OpenFolder, FileError> opened, BoardAccess access,
             NameMatching names, Trail failed_trail)
      : opened_(std::move(opened)),
        access_(std::move(access)),
        names_(names),
        failed_trail_(std::move(failed_trail)) {}

  std::unique_ptr<Folder> open_folder(std::string_view path,
                                      NameMatching names) override {
    if (!opened_) {
      // Below a folder that could not be opened, for the same reason.
      return std::make_unique<HostFolder>(unexpected(failure_for(path)),
                                          access_, names, failed_trail_);
    }
    return folder_walked(
        walk_to_folder_at(*opened_, path, folder_rules(access_)), access_,
        names);
  }
  Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      std::string_view name) override {
    const ResolveRules rules = reading_rules(access_, names_);
    return open_found(walk_to(name, rules), rules);
  }
  Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      std::string_view name) override {
    const ResolveRules rules = rules_for(access_, false, names_);
    return replace_found(walk_to(name, rules), rules);
  }
  Expected<bool, FileError> remove_file(std::string_view name) override {
    return remove_found(walk_to(name, rules_for(access_, false, names_)),
                        access_.user);
  }
  const FileError* failure() const override {
    return opened_ ? nullptr : &opened_.error();
  }
  const OpenFolder* opened() const { return opened_ ? &*opened_ : nullptr; }
  std::vector<std::string> names_in_other_case(
      const std::vector<std::string>& names) override {
    if (!opened_) return {};
    return other_case_entries(opened_->descriptor->get(), names);
  }
  std::optional<FileStamp> stamp(std::string_view name) override {
    return stamp_found(walk_to(name, rules_for(access_, false, names_)));
  }
  // See TrailKeeper::trail_to.
  Trail trail() const {
    if (!opened_) return failed_trail_;
    std::string path = opened_->shown;
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return trail_of({opened_->way,
                     {{opened_->descriptor, std::move(path), "",
                       PassedName::Found::kFolder, true}}});
  }

 private:
  Expected<Resolved, FileError> walk_to(std::string_view name,
                                        const ResolveRules& rules) const {
    if (opened_) return walk_in_folder(name, rules);
    // What stands in the way is where the folder's own walk failed.
    if (failed_trail_.steps) keep(failed_trail_);
    return unexpected(failure_for(name));
  }
  // The folder's own failure, for the file `name` in it.
  FileError failure_for(std::string_view name) const {
    FileError failed = opened_.error();
    if (!failed.path.empty() && !failed.path.ends_with('/')) {
      failed.path += '/';
    }
    failed.path += name;
    return failed;
  }

  // The walk to `name` in the folder opened. A name of this folder that
  // stood in another letter case (config.ra for CONFIG.RA), or under the
  // long name behind a short one of DOSBox's, is looked up as found there
  // the next time it is not there as asked: a watcher that reads a board
  // renamed so at every change then lists no folder for it, however many
  // files the folder holds. Only a hint: what it finds is judged as any
  // walk's result, and where it is gone the name is matched again.
  Expected<Resolved, FileError> walk_in_folder(
      std::string_view name, const ResolveRules& rules) const {
    const bool one_name = name.find('/') == std::string_view::npos;
    if (rules.last_name != NameMatching::kAnyCase || !one_name) {
      return kept(walk_at(*opened_, name, rules));
    }
    if (const auto hint = found_as_.find(name); hint != found_as_.end()) {
      ResolveRules as_written = rules;
      as_written.last_name = NameMatching::kAsWritten;
      auto asked = kept(walk_at(*opened_, name, as_written));
      if (!asked || asked->info) return asked;
      auto found = kept(walk_at(*opened_, hint->second, as_written));
      if (!found || found->info) return found;
      found_as_.erase(hint);
    }
    auto found = kept(walk_at(*opened_, name, rules));
    // Only a name of this folder's own: one reached through a link at it
    // is the name the link leads to, in another folder.
    if (found && found->info && found->folder == opened_->descriptor &&
        found->name != name) {
      found_as_.insert_or_assign(std::string(name), found->name);
    }
    return found;
  }

  Expected<OpenFolder, FileError> opened_;
  BoardAccess access_;
  NameMatching names_;
  Trail failed_trail_;
  // Each name asked for and the one it was found under, where they differ.
  mutable std::map<std::string, std::string, std::less<>> found_as_;
};

}  // namespace

const OpenFolder* opened_folder(const Folder& folder) {
  const auto* host = dynamic_cast<const HostFolder*>(&folder);
  return host != nullptr ? host->opened() : nullptr;
}

std::unique_ptr<Folder> folder_opened(Expected<OpenFolder, FileError> opened,
                                      const BoardAccess& access,
                                      NameMatching names) {
  return std::make_unique<HostFolder>(std::move(opened), access, names,
                                      Trail{});
}

std::unique_ptr<Folder> folder_walked(Walked<OpenFolder> walked,
                                      const BoardAccess& access,
                                      NameMatching names) {
  const bool opened = walked.found.has_value();
  const Trail trail = trail_of(std::move(walked.trail));
  keep(trail);
  return std::make_unique<HostFolder>(std::move(walked.found), access, names,
                                      opened ? Trail{} : trail);
}

std::vector<std::string> HostFileSystem::take_notes() {
  return std::exchange(short_names_taken(), {});
}

namespace {

class HostTrailKeeper final : public TrailKeeper {
 public:
  HostTrailKeeper() { trails_walked().emplace(); }
  std::vector<Trail> take_trails() override {
    return std::exchange(*trails_walked(), {});
  }
  Trail trail_to(const Folder& folder) const override {
    const auto* host = dynamic_cast<const HostFolder*>(&folder);
    return host != nullptr ? host->trail() : Trail{};
  }
};

}  // namespace

TrailKeeper& host_trail_keeper() {
  static HostTrailKeeper keeper;
  return keeper;
}

HostFileSystem::HostFileSystem(BoardAccess access)
    : access_(std::move(access)) {}

std::unique_ptr<Folder> HostFileSystem::open_folder(const std::string& path,
                                                    NameMatching names) {
  return folder_walked(walk_to_folder(path, folder_rules(access_)), access_,
                       names);
}

Expected<std::unique_ptr<InputFile>, FileError>
HostFileSystem::open_for_reading(const std::string& path) {
  const ResolveRules rules = reading_rules(access_, NameMatching::kAnyCase);
  return open_found(kept(walk_path(path, rules)), rules);
}

Expected<std::unique_ptr<OutputFile>, FileError>
HostFileSystem::create_replacement(const std::string& path) {
  const ResolveRules rules = rules_for(access_, false, NameMatching::kAnyCase);
  return replace_found(kept(walk_path(path, rules)), rules);
}

Expected<bool, FileError> HostFileSystem::remove_file(const std::string& path) {
  return remove_found(
      kept(walk_path(path, rules_for(access_, false, NameMatching::kAnyCase))),
      access_.user);
}

FileStamp stamp_of(const struct stat& info) {
  return {static_cast<unsigned long long>(info.st_dev),
          static_cast<unsigned long long>(info.st_ino),
          static_cast<unsigned long long>(info.st_size),
          static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL +
              info.st_mtim.tv_nsec,
          info.st_uid,
          info.st_gid,
          info.st_mode,
          static_cast<long long>(info.st_ctim.tv_sec) * 1'000'000'000LL +
              info.st_ctim.tv_nsec};
}

bool way_closed_to_the_user(const FileError& failure) {
  return failure.problem == FileProblem::kPermissionDenied;
}

}  // namespace vemo::platform
