// The one way the Linux layer reaches a path: a walk from an open folder,
// one name at a time, each name opened by itself (O_PATH | O_NOFOLLOW) and
// judged on what was opened, in the manner of systemd's chase(). It is the
// one place where letter case is matched as DOS would, where a missing
// folder or a file in a folder's place is named, and where the one trust
// rule (trust.h) is applied to everything the walk passes. What it hands
// back are descriptors: whatever is done next acts on the objects judged
// here, never on a second look by name.
//
// Nothing is kept from one walk to the next: each starts again from the
// root (or the working folder), or from a folder a walk opened and its
// caller holds (resolve_at), with the rights the process has now. Each
// walk hands on its trail, the names it looked up and the folders it
// looked them up in, for a program that waits for changes to watch that
// very way rather than walk it again.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/linux/descriptor.h"
#include "platform/linux/trust.h"
#include "platform/trails.h"

namespace vemo::platform {

// How a walk reaches what stands at a name: opened as itself (O_PATH),
// or only looked at (fstatat).
enum class Reach { kOpen, kLookAt };

struct ResolveRules {
  Trust trust = Trust::kOwnRights;
  // How the last name is matched (see NameMatching): the names on the way
  // are a board's, matched in any letter case.
  NameMatching last_name = NameMatching::kAnyCase;
  // Whether a link at the last name is followed (to read what it leads
  // to) or is itself the result (to replace it).
  bool follow_last_link = true;
  // Whether a missing name on the way ends the walk where it is rather
  // than failing: the result is then the nearest folder that exists, with
  // no object.
  bool stop_at_missing = false;
  // How what stands at the last name is reached: opened for the caller
  // (Resolved::object), or (but under kRootsLinks) only looked at, where a
  // file is then opened by its name in the folder that holds it, and
  // judged on what was opened.
  Reach last = Reach::kOpen;
  // Where a short name of DOSBox's (TEXTFI~1) is taken for the long name
  // it stands for, a sentence for the sysop goes here.
  std::vector<std::string>* short_names_taken = nullptr;
  // The user whose rights are in use, whom a refusal names; empty for the
  // process's own.
  std::string user;
};

struct Resolved {
  // The folder that holds the last name, opened O_PATH: shared with the
  // folder a walk from an open folder started in, where the name is in it.
  std::shared_ptr<const Descriptor> folder;
  // Its owner, for the transitions from it.
  uid_t folder_owner = 0;
  // The last name, in the letter case found on disk.
  std::string name;
  // What stands at the last name, opened O_PATH | O_NOFOLLOW, and its
  // status; neither where the name is free.
  Descriptor object;
  std::optional<struct stat> info;
  // The path as given, with each name in the letter case found on disk,
  // for reasons and logs.
  std::string shown;
  // How much of `shown` names the folder (up to its last separator); 0
  // where the last name came from a link's target.
  std::size_t shown_folder_size = 0;
  // How much of `shown` the walk went through: all of it, but where it
  // stopped at a missing name (which it includes).
  std::size_t walked = 0;
  // Where a walk that stops at a missing name stopped before the last
  // name: kFolderMissing, or kNotAFolder for a file in a folder's place.
  FileProblem stopped = FileProblem::kFolderMissing;
  // Under kRootsLinks, the first object on the way (and where) that
  // kRootsOnly would have refused: whether root could keep its rights for
  // what it reached (see roots_only_refusal).
  struct Breach {
    Distrust why;
    std::string at;
  };
  std::optional<Breach> roots_only_breach;
};

// The refusal kRootsOnly would have given for `found`, a walk under
// kRootsLinks with a roots_only_breach, naming the owner or group.
FileError roots_only_refusal(const Resolved& found);

// One name a walk looked up, and the folder it looked it up in: what a
// program that waits for changes to the path watches.
struct PassedName {
  std::shared_ptr<const Descriptor> folder;
  // The folder's path as walked (through links' targets), without the
  // separator after it; "/" for the root.
  std::string folder_path;
  // The name in the letter case found on disk, or as given where missing;
  // empty for the folder itself, any name in which counts (see
  // TrailKeeper::trail_to).
  std::string name;
  enum class Found { kMissing, kFolder, kLink, kOther };
  Found found = Found::kMissing;
  // Whether it is the last name of the path (or of a link's target that
  // ends it), rather than a folder on the way.
  bool last = false;
};

// The way to a folder a walk opened, its own name last, all of it on the
// way to what is walked to from it; shared by every walk from it.
using Way = std::shared_ptr<const std::vector<PassedName>>;

// The steps of a trail (see Trail in trails.h): every name a walk
// looked up, in order, in the folder it looked it up in, up to where it
// ended or was refused.
struct TrailSteps {
  // The way to the folder the walk started from (see OpenFolder::way),
  // then the names this walk looked up from there.
  Way way;
  std::vector<PassedName> names;

  // Hands each step to `take`, in order.
  template <typename Take>
  void each(Take take) const {
    if (way) {
      for (const PassedName& step : *way) take(step);
    }
    for (const PassedName& step : names) take(step);
  }
};

// A folder held open to walk on from (resolve_at), as a walk found it.
struct OpenFolder {
  std::shared_ptr<const Descriptor> descriptor;  // opened O_PATH
  // Its owner, for the transitions from it.
  uid_t owner = 0;
  // Its path as shown, ending in a separator ("" for the working folder).
  std::string shown;
  // The way the walk that opened it took: each trail from it starts so.
  // None for a folder opened before the rights in use were taken on (the
  // board's folder, opened by root at the start), whose way those rights
  // may not watch: the trail of their own walk to it tells that.
  Way way;
};

// A walk's result and its trail: every name it looked up, in order, in
// the folder it looked it up in, up to where it ended or was refused (a
// walk that failed still tells what it passed, where a change may mend
// it). The trail is what a program that waits for changes watches: the
// very folders this walk judged.
template <typename Found>
struct Walked {
  Expected<Found, FileError> found;
  TrailSteps trail;
};

// Walks `path` under `rules`. Fails with where and why: a folder on the
// way missing or a file in its place, a refusal of the kernel, a link or
// object the rules refuse, or links that loop.
Expected<Resolved, FileError> resolve_path(const std::string& path,
                                           const ResolveRules& rules);

// Walks `path` from `start` (a folder judged under `rules` when it was
// opened), as resolve_path walks from the root: `shown` is the folder's
// shown path followed by `path`.
Expected<Resolved, FileError> resolve_at(const OpenFolder& start,
                                         std::string_view path,
                                         const ResolveRules& rules);

// `found`, the end of a walk to a folder, as a folder to walk on from; a
// missing name or one that is no folder fails as on the way to a file.
// Under kRootsOnly the folder itself must be one only root may change.
Expected<OpenFolder, FileError> open_folder_found(Resolved found,
                                                  const ResolveRules& rules);

// Walks to the folder `path` (links at its end followed) and opens it to
// walk on from; a path of nothing but separators, or none, is the root or
// the working folder itself.
Expected<OpenFolder, FileError> resolve_folder(const std::string& path,
                                               const ResolveRules& rules);

// resolve_path, resolve_at and resolve_folder, each with its trail; and
// the walk from `start` to the folder `path` in it, opened to walk on
// from. A folder opened by one of these keeps its way (OpenFolder::way),
// so that the trail of a walk from it starts at the root.
Walked<Resolved> walk_path(const std::string& path, const ResolveRules& rules);
Walked<Resolved> walk_at(const OpenFolder& start, std::string_view path,
                         const ResolveRules& rules);
Walked<OpenFolder> walk_to_folder(const std::string& path,
                                  const ResolveRules& rules);
Walked<OpenFolder> walk_to_folder_at(const OpenFolder& start,
                                     std::string_view path,
                                     const ResolveRules& rules);

// The entries of the folder `folder` (a descriptor it can be listed
// through, O_PATH included) whose names equal one of `names` but for
// ASCII letter case and none as written, in byte order, from one listing;
// none where it cannot be listed.
std::vector<std::string> other_case_entries(
    int folder, const std::vector<std::string>& names);

// `name` with the letters A to Z made small: how names are matched
// regardless of case, as DOS matches them.
std::string fold_case(std::string_view name);

// What stands at a name that is not a regular file (mode `mode`), as a
// problem; kOther for a regular file.
FileProblem problem_of_kind(mode_t mode);

// `error` (an errno value from a call on `path`) as a FileError, naming
// `user` where the kernel refused that user's rights.
FileError file_error(int error, const std::string& path,
                     const std::string& user = "");

}  // namespace vemo::platform
