// Whom root trusts: the one rule for every object root meets on a board's
// paths, judged on what was opened (its status and, where it has one, its
// access list), never on a second look by name.
//
// Root either takes on the owner of a board's folder, and then the kernel
// judges every access as it would that user's, or keeps its rights over a
// board of its own. Keeping them is safe only where nobody else can change
// anything: a file another user may write could name any folder as the
// board's text folder, and a folder another user may write could hold any
// file at a board file's name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/board_user.h"
#include "platform/file_error.h"

namespace vemo::platform {

// Whose objects a walk, and what is done at its end, may rely on.
enum class Trust {
  // The process's own rights decide, which the kernel checks at every
  // step: a link of anyone is followed, as the process could follow it.
  kOwnRights,
  // Root, choosing whose rights to use: a link of any other user is
  // refused, as it would let that user choose the folder whose owner
  // decides, and so is anything of another user's inside a folder of a
  // user other than root (systemd's unsafe transition). Folders and files
  // of others in root's folders are passed.
  kRootsLinks,
  // Root kept its rights: every folder, link and file on the way and at
  // the end must be root's (systemd-tmpfiles' unsafe transition, applied
  // to every object), every folder entered and every file read must be
  // writable by root alone, but for a sticky folder (as /tmp, where each
  // may change only their own), and a file read must have one link.
  kRootsOnly,
};

// How the rights in use (see board_user.h) trust the board's objects,
// once they are chosen.
inline Trust trust_of(const BoardAccess& access) {
  return access.only_roots_files ? Trust::kRootsOnly : Trust::kOwnRights;
}

// What an object is to the one who opened it.
enum class Use {
  // Met on a walk, or at the name of a file that is replaced, removed or
  // stamped and never read: whose it is decides.
  kMet,
  // A folder walked into, or held to walk on from: nobody else may be
  // able to put anything in it either.
  kEntered,
  // A file that is read, or locked: nobody else may be able to change it,
  // and a link may not give another file its name.
  kRead,
};

// Who besides the owner may write an object, and how.
struct Writer {
  enum class Kind { kEveryUser, kUser, kGroup };
  Kind kind = Kind::kEveryUser;
  unsigned id = 0;  // the user or group
  bool by_access_list = false;
};

// Why an object may not be relied on, in IDs; refusal() puts names to it.
struct Distrust {
  FileProblem problem = FileProblem::kOthersObject;
  uid_t owner = 0;
  // For kOthersCanWrite.
  Writer writer = {};
  // For kManyLinks.
  unsigned links = 0;
  // For kUnsafeTransition: the owner of the folder that holds it.
  uid_t holder = 0;
};

// The one rule: why `trust` may not rely on the object whose status is
// `info`, used as `use`, inside a folder of `holder`; nothing where it
// may. `fd` is the object opened (O_PATH will do for a folder), read for
// its access list only where its mode shows a group or other write bit.
std::optional<Distrust> distrust(Trust trust, int fd, const struct stat& info,
                                 Use use, uid_t holder);

// Who besides the owner may write the object whose status is `info`, as
// its mode and access list (read from `fd` only where the mode shows a
// group or other write bit) say, an entry that the mask makes read-only
// granting nothing; nothing where nobody may.
std::optional<Writer> other_writer(int fd, const struct stat& info);

// `why` as the reason for `shown`, refused at `at`, naming users and
// groups from the host's account files.
FileError refusal(const Distrust& why, const std::string& shown,
                  std::string_view at);

// The same, where `why` gives one.
std::optional<FileError> refusal(const std::optional<Distrust>& why,
                                 const std::string& shown, std::string_view at);

}  // namespace vemo::platform
