#include "platform/linux/resolve_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "dosformats/dosbox_names.h"

namespace vemo::platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Each name is opened as itself: a link is not followed by the open, so
// that its owner can be judged before its target is read from it.
constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

FileError problem(FileProblem kind, const std::string& path,
                  std::string at = "", std::string user = "") {
  return {kind, path, std::move(at), 0, std::move(user)};
}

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

bool is_dot_name(std::string_view name) { return name == "." || name == ".."; }

char folded(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_but_for_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return folded(x) == folded(y); });
}

// Hands the name of each entry of `folder` to `take`, in the order the
// folder lists them; nothing where it cannot be listed.
template <typename Take>
void each_entry(int folder, Take take) {
  const int opened =
      openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (opened < 0) return;
  DIR* entries = fdopendir(opened);
  if (entries == nullptr) {
    close(opened);
    return;
  }
  while (const dirent* entry = readdir(entries)) take(entry->d_name);
  closedir(entries);
}

// The entries of `folder` whose names equal one of `names` but for ASCII
// letter case, as written included, in byte order.
std::vector<std::string> entries_ignoring_case(
    int folder, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  each_entry(folder, [&](std::string_view candidate) {
    if (std::any_of(names.begin(), names.end(), [&](const std::string& name) {
          return same_but_for_case(candidate, name);
        })) {
      found.emplace_back(candidate);
    }
  });
  std::sort(found.begin(), found.end());
  return found;
}

// Every entry of `folder` but "." and "..", in the order it lists them.
std::vector<std::string> listing(int folder) {
  std::vector<std::string> names;
  each_entry(folder, [&](std::string_view name) {
    if (!is_dot_name(name)) names.emplace_back(name);
  });
  return names;
}

// What stands for a name missing as written (see stand_in).
struct StandIn {
  std::string entry;        // the entry found; empty where none
  bool short_name = false;  // a long name behind a short name of DOSBox's
  std::string rivals;       // the long names that could all stand behind it
};

// The entry of `folder` that stands for `name`, missing as written: the
// name in another letter case (the first in byte order, where several
// are), or the long name that DOSBox shows as the short name `name`
// ("TextFiles" for TEXTFI~1) as the folder lists its entries now. Where
// more than one long name could be shown so, the order of the listing
// decides in DOSBox, and it changes as entries come and go: then none is
// taken, and `rivals` names them.
StandIn stand_in(int folder, const std::string& name) {
  std::vector<std::string> entries = entries_ignoring_case(folder, {name});
  if (!entries.empty()) return {entries.front(), false, ""};
  if (!dosformats::looks_like_short_name(name)) return {};
  const std::vector<std::string> listed = listing(folder);
  const std::vector<std::string> shown = dosformats::dosbox_names(listed);
  StandIn found{"", true, ""};
  std::size_t candidates = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!dosformats::may_stand_behind(listed[i], name)) continue;
    found.rivals += (candidates++ == 0 ? "" : ", ") + listed[i];
    if (same_but_for_case(shown[i], name)) found.entry = listed[i];
  }
  if (candidates < 2) found.rivals.clear();
  if (!found.rivals.empty()) found.entry.clear();
  return found;
}

// How open_step looks a name up, and what it says of it.
struct Lookup {
  Reach how = Reach::kOpen;
  NameMatching matching = NameMatching::kAnyCase;
  // Where a short name of DOSBox's is taken for a long one, said here.
  std::vector<std::string>* taken = nullptr;
  // The user whose rights are in use, whom a refusal names.
  const std::string& user;
};

// Reaches `step` in `folder` as `lookup` says, its status into `info`. In
// any letter case, or the long name behind a short name of DOSBox's, the
// name found then goes into `step` and `shown`. Nothing where it was
// reached; otherwise why not, said of `shown`: kNoSuchFile where the name
// is missing, and kShortNameAmbiguous (the long names that could stand
// behind it in `holder`) where more than one long name could.
std::optional<FileError> open_step(int folder, Step& step, std::string& shown,
                                   Descriptor& object, struct stat& info,
                                   const Lookup& lookup) {
  const Reach how = lookup.how;
  const auto reach = [&](const char* name) {
    if (how == Reach::kLookAt) {
      return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
    object = Descriptor(openat(folder, name, kStepFlags));
    return object.is_open() && fstat(object.get(), &info) == 0;
  };
  const auto failure = [&](int error) {
    return file_error(error, shown, lookup.user);
  };
  if (reach(step.name.c_str())) return std::nullopt;
  const int error = errno;
  if (error != ENOENT || is_dot_name(step.name) ||
      lookup.matching == NameMatching::kAsWritten) {
    return failure(error);
  }
  StandIn found = stand_in(folder, step.name);
  if (!found.rivals.empty()) {
    FileError ambiguous{FileProblem::kShortNameAmbiguous, shown};
    ambiguous.holder = std::move(found.rivals);
    return ambiguous;
  }
  if (found.entry.empty()) return failure(ENOENT);
  if (!reach(found.entry.c_str())) return failure(errno);
  if (step.shown_at != std::string::npos) {
    if (found.short_name && lookup.taken != nullptr) {
      lookup.taken->push_back(
          shown.substr(0, step.shown_at + step.name.size()) + " is taken for " +
          found.entry + ", which DOSBox shows under that short name...");
    }
    shown.replace(step.shown_at, step.name.size(), found.entry);
  }
  step.name = std::move(found.entry);
  return std::nullopt;
}

// The target of the link `name` in `folder` (or, with an empty name, of
// the link open at `folder` itself, read from that very object), or the
// errno value of the failure.
Expected<std::string, int> link_target(int folder, const std::string& name,
                                       const struct stat& info) {
  std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
  while (true) {
    const ssize_t length =
        readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0) return unexpected(errno);
    // A target that fills the buffer may have been cut short.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

FileProblem problem_of_kind(mode_t mode) {
  if (S_ISREG(mode)) return FileProblem::kOther;
  if (S_ISDIR(mode)) return FileProblem::kIsAFolder;
  if (S_ISFIFO(mode)) return FileProblem::kIsAFifo;
  if (S_ISSOCK(mode)) return FileProblem::kIsASocket;
  return FileProblem::kIsADevice;
}

FileError file_error(int error, const std::string& path,
                     const std::string& user) {
  FileError e = problem(FileProblem::kOther, path);
  e.os_error = error;
  switch (error) {
    case ENOENT:
      e.problem = FileProblem::kNoSuchFile;
      break;
    case EACCES:
    case EPERM:
      e.problem = FileProblem::kPermissionDenied;
      e.user = user;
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

namespace {

// The path of `name` in the folder at `folder`.
std::string child_path(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path != "/") path += '/';
  path.append(name);
  return path;
}

// What a walk found at a name, by its status `info`.
PassedName::Found found_as(const struct stat& info) {
  using Found = PassedName::Found;
  return S_ISLNK(info.st_mode)   ? Found::kLink
         : S_ISDIR(info.st_mode) ? Found::kFolder
                                 : Found::kOther;
}

// A walk in the manner of chase(): the folder it is in, what is left to
// walk, and what was walked (the shown path up to `shown_end`).
struct Walk {
  explicit Walk(const ResolveRules& walk_rules) : rules(walk_rules) {}

  const ResolveRules& rules;
  std::shared_ptr<const Descriptor> folder;
  // The owner of `folder`, for the transitions from it.
  uid_t folder_owner = 0;
  std::string shown;
  std::size_t shown_end = 0;
  Steps steps;
  int links = 0;
  // The trail: the way to the folder it started from, then every name
  // looked up, with the path of the folder it was looked up in as walked,
  // built by appending.
  TrailSteps passed;
  std::string walked_path;
  std::optional<Resolved::Breach> roots_only;

  FileError refusal(int error) const {
    return file_error(error, shown, rules.user);
  }
  std::string at() const { return shown.substr(0, shown_end); }
  // Why the rules refuse the object `fd` (or, at -1, only looked at)
  // whose status is `info`, used as `use`, in the folder the walk is in.
  std::optional<FileError> refused(int fd, const struct stat& info,
                                   Use use) const {
    return platform::refusal(distrust(rules.trust, fd, info, use, folder_owner),
                             shown, at());
  }
  // Keeps `name` in the trail, as it was found in the folder it is in.
  void keep_passed(const std::string& name, PassedName::Found found,
                   bool last) {
    passed.names.push_back({folder, walked_path, name, found, last});
  }
  // Under kRootsLinks, notes what kRootsOnly would refuse of `info`, the
  // first time only: one walk then tells both whose folder it is and
  // whether root could keep its rights in it. The reason is named only if
  // it is needed, as it names an owner or group from the account files.
  void note_roots_only(int fd, const struct stat& info) {
    if (rules.trust != Trust::kRootsLinks || roots_only) return;
    const Use use = S_ISDIR(info.st_mode) ? Use::kEntered : Use::kMet;
    if (auto why = distrust(Trust::kRootsOnly, fd, info, use, 0)) {
      roots_only = Resolved::Breach{*why, at()};
    }
  }
  // Starts again at the folder `start` ("/" or "."), judged as any other.
  std::optional<FileError> start_at(const char* start);
  // Starts at `start`, a folder a walk opened (and judged), with `path`
  // still to walk from it; an absolute path starts at the root instead.
  std::optional<FileError> start_from(const OpenFolder& start,
                                      std::string_view path);
  Resolved result(Step step, Descriptor object,
                  std::optional<struct stat> info);
  // Walks what is left.
  Expected<Resolved, FileError> on();
};

std::optional<FileError> Walk::start_at(const char* start) {
  Descriptor opened(open(start, O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!opened.is_open() || fstat(opened.get(), &info) != 0) {
    return refusal(errno);
  }
  folder = std::make_shared<const Descriptor>(std::move(opened));
  folder_owner = info.st_uid;
  walked_path = start;
  note_roots_only(folder->get(), info);
  // The start is in no folder of anyone's: no transition to judge.
  return platform::refusal(
      distrust(rules.trust, folder->get(), info, Use::kEntered, 0), shown,
      start);
}

std::optional<FileError> Walk::start_from(const OpenFolder& start,
                                          std::string_view path) {
  folder = start.descriptor;
  folder_owner = start.owner;
  passed.way = start.way;
  shown.reserve(start.shown.size() + path.size());
  shown.append(start.shown).append(path);
  shown_end = start.shown.size();
  walked_path = start.shown;
  if (walked_path.size() > 1 && walked_path.ends_with('/')) {
    walked_path.pop_back();
  }
  if (path.starts_with('/')) {
    if (auto failed = start_at("/")) return failed;
  }
  push_names(steps, path, false);
  for (Step& step : steps) step.shown_at += start.shown.size();
  return std::nullopt;
}

Resolved Walk::result(Step step, Descriptor object,
                      std::optional<struct stat> info) {
  // How much of the shown path names the folder that holds the name; a
  // last name from a link's target needs no folder shown, as only reading
  // follows a link there.
  const std::size_t folder_size =
      step.shown_at == std::string::npos ? 0 : step.shown_at;
  return Resolved{
      std::move(folder),    folder_owner, std::move(step.name),
      std::move(object),    info,         std::move(shown),
      folder_size,          shown_end,    FileProblem::kFolderMissing,
      std::move(roots_only)};
}

Expected<Resolved, FileError> Walk::on() {
  while (!steps.empty()) {
    Step step = std::move(steps.back());
    steps.pop_back();
    const bool last = steps.empty();
    if (step.shown_at != std::string::npos) {
      shown_end = step.shown_at + step.name.size();
    }
    Descriptor object;
    struct stat info {};
    // Where the caller needs no object at the last name, it is only looked
    // at: with the process's own rights the kernel judges every access, and
    // in root's folders that only root may write nobody else can swap it.
    // Choosing whose rights to use, the object itself is judged.
    const bool look_only = last && rules.last == Reach::kLookAt &&
                           rules.trust != Trust::kRootsLinks;
    const Lookup lookup{look_only ? Reach::kLookAt : Reach::kOpen,
                        last ? rules.last_name : NameMatching::kAnyCase,
                        rules.short_names_taken, rules.user};
    auto failed = open_step(folder->get(), step, shown, object, info, lookup);
    const bool missing = failed && failed->problem == FileProblem::kNoSuchFile;
    if (!failed || missing) {
      keep_passed(step.name,
                  missing ? PassedName::Found::kMissing : found_as(info), last);
    }
    if (missing) {
      if (last || rules.stop_at_missing) {
        return result(std::move(step), Descriptor(), std::nullopt);
      }
      return unexpected(FileError{FileProblem::kFolderMissing, shown, at()});
    }
    if (failed) {
      // A short name that stands for more than one long name is said with
      // the way to it.
      if (failed->problem == FileProblem::kShortNameAmbiguous) {
        failed->at = at();
      }
      return unexpected(std::move(*failed));
    }
    // A folder on the way is walked into; anything else is only passed.
    const Use use = !last && S_ISDIR(info.st_mode) ? Use::kEntered : Use::kMet;
    if (auto why = refused(object.get(), info, use)) {
      return unexpected(std::move(*why));
    }
    note_roots_only(object.get(), info);
    if (S_ISLNK(info.st_mode) && (!last || rules.follow_last_link)) {
      if (++links > kMaxLinks) return unexpected(refusal(ELOOP));
      const auto target = look_only
                              ? link_target(folder->get(), step.name, info)
                              : link_target(object.get(), "", info);
      if (!target) return unexpected(refusal(target.error()));
      if (target->starts_with('/')) {
        if (auto failed_start = start_at("/")) {
          return unexpected(std::move(*failed_start));
        }
      }
      push_names(steps, *target, true);
      // A link to "/" itself.
      if (steps.empty()) return unexpected(refusal(EISDIR));
      continue;
    }
    if (last) return result(std::move(step), std::move(object), info);
    if (!S_ISDIR(info.st_mode)) {
      if (rules.stop_at_missing) {
        Resolved stopped = result(std::move(step), Descriptor(), std::nullopt);
        stopped.stopped = FileProblem::kNotAFolder;
        return stopped;
      }
      return unexpected(FileError{FileProblem::kNotAFolder, shown, at()});
    }
    folder = std::make_shared<const Descriptor>(std::move(object));
    folder_owner = info.st_uid;
    walked_path = child_path(walked_path, step.name);
  }
  // Nothing but separators: the root or the working folder itself.
  return unexpected(refusal(EISDIR));
}

// Walks what is left of `walk`, handing on its trail.
Walked<Resolved> walked(Walk& walk) {
  auto found = walk.on();
  return {std::move(found), std::move(walk.passed)};
}

// The way to the folder a walk with `trail` opened, as each walk from it
// starts: all of it on the way.
Way way_of(const TrailSteps& trail) {
  std::vector<PassedName> way;
  trail.each([&way](const PassedName& step) {
    way.push_back(step);
    way.back().last = false;
  });
  return std::make_shared<const std::vector<PassedName>>(std::move(way));
}

// The walk to a folder, `walked`, as the folder to walk on from.
Walked<OpenFolder> opened_at_end(Walked<Resolved> walked,
                                 const ResolveRules& rules) {
  if (!walked.found) {
    return {unexpected(std::move(walked.found.error())),
            std::move(walked.trail)};
  }
  auto opened = open_folder_found(std::move(*walked.found), rules);
  if (opened) opened->way = way_of(walked.trail);
  return {std::move(opened), std::move(walked.trail)};
}

// `rules` for the walk to a folder: links at its end followed, and a
// missing name no end of it.
ResolveRules to_a_folder(const ResolveRules& rules) {
  ResolveRules following = rules;
  following.follow_last_link = true;
  following.stop_at_missing = false;
  return following;
}

}  // namespace

Walked<Resolved> walk_path(const std::string& path, const ResolveRules& rules) {
  Walk walk(rules);
  walk.shown = path;
  walk.steps.reserve(16);
  const bool absolute = path.starts_with('/');
  walk.shown_end = absolute ? 1 : 0;
  if (auto failed = walk.start_at(absolute ? "/" : ".")) {
    return {unexpected(std::move(*failed)), {}};
  }
  push_names(walk.steps, path, false);
  return walked(walk);
}

Walked<Resolved> walk_at(const OpenFolder& start, std::string_view path,
                         const ResolveRules& rules) {
  Walk walk(rules);
  if (auto failed = walk.start_from(start, path)) {
    return {unexpected(std::move(*failed)), std::move(walk.passed)};
  }
  return walked(walk);
}

Expected<Resolved, FileError> resolve_path(const std::string& path,
                                           const ResolveRules& rules) {
  return std::move(walk_path(path, rules).found);
}

Expected<Resolved, FileError> resolve_at(const OpenFolder& start,
                                         std::string_view path,
                                         const ResolveRules& rules) {
  return std::move(walk_at(start, path, rules).found);
}

Walked<OpenFolder> walk_to_folder_at(const OpenFolder& start,
                                     std::string_view path,
                                     const ResolveRules& rules) {
  return opened_at_end(walk_at(start, path, to_a_folder(rules)), rules);
}

std::vector<std::string> other_case_entries(
    int folder, const std::vector<std::string>& names) {
  std::vector<std::string> entries = entries_ignoring_case(folder, names);
  std::erase_if(entries, [&](const std::string& entry) {
    return std::find(names.begin(), names.end(), entry) != names.end();
  });
  return entries;
}

std::string fold_case(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = folded(c);
  return out;
}

Expected<OpenFolder, FileError> open_folder_found(Resolved found,
                                                  const ResolveRules& rules) {
  const std::string at = found.shown.substr(0, found.walked);
  if (!found.info) {
    return unexpected(FileError{found.stopped, std::move(found.shown), at});
  }
  if (!S_ISDIR(found.info->st_mode)) {
    return unexpected(
        FileError{FileProblem::kNotAFolder, std::move(found.shown), at});
  }
  if (auto refused = refusal(distrust(rules.trust, found.object.get(),
                                      *found.info, Use::kEntered, 0),
                             found.shown, at)) {
    return unexpected(std::move(*refused));
  }
  OpenFolder folder{std::make_shared<const Descriptor>(std::move(found.object)),
                    found.info->st_uid,
                    std::move(found.shown),
                    {}};
  if (!folder.shown.empty() && !folder.shown.ends_with('/')) {
    folder.shown += '/';
  }
  return folder;
}

Walked<OpenFolder> walk_to_folder(const std::string& path,
                                  const ResolveRules& rules) {
  if (const std::size_t end = path.find_last_not_of('/');
      end != std::string::npos) {
    // Walked as the folder's own name, without the separator after it.
    return opened_at_end(walk_path(path.substr(0, end + 1), to_a_folder(rules)),
                         rules);
  }
  Walk walk(rules);
  walk.shown = path;
  if (auto failed = walk.start_at(path.empty() ? "." : "/")) {
    return {unexpected(std::move(*failed)), {}};
  }
  return {OpenFolder{std::move(walk.folder), walk.folder_owner, path, {}}, {}};
}

Expected<OpenFolder, FileError> resolve_folder(const std::string& path,
                                               const ResolveRules& rules) {
  return std::move(walk_to_folder(path, rules).found);
}

FileError roots_only_refusal(const Resolved& found) {
  const Resolved::Breach& breach = *found.roots_only_breach;
  return refusal(breach.why, found.shown, breach.at);
}

}  // namespace vemo::platform
