#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_file_system.h"
#include "platform/linux/accounts.h"
#include "platform/linux/host_folder.h"
#include "platform/linux/resolve_path.h"
#include "platform/watcher_access.h"

namespace vemo::platform {
namespace {

// The owner of `folder`, or of the nearest folder above it that exists: a
// board's folder that is missing now may be made later, by whoever owns
// the folder that will hold it. Opened as `rules` say, and the owner taken
// from the object opened, not from a second look by name.
// Why the owner of the board's folder could not be learnt, and whether
// that itself says whose board it is not: a link root must not follow,
// something another user may have put on the way, a file in the folder's
// place.
struct OwnerUnknown {
  std::string why;
  bool not_the_board = false;
};

// The board's folder as the walk found it, with its status (or that of
// the nearest folder above it, while it does not exist).
struct OpenedBoard {
  Resolved found;
  struct stat info;
};

Expected<OpenedBoard, OwnerUnknown> owner_of(const std::string& folder,
                                             const ResolveRules& rules) {
  const auto unopened = [&](const FileError& error) {
    const bool refused = error.problem == FileProblem::kOthersLink ||
                         error.problem == FileProblem::kUnsafeTransition;
    return unexpected(OwnerUnknown{"cannot open " + folder +
                                       " to learn whose board it is - " +
                                       describe(error),
                                   refused});
  };
  // A walk ends in a name: RA naming the root folder itself ("/") is
  // walked to as "." in it.
  const bool root_itself =
      !folder.empty() && folder.find_first_not_of('/') == std::string::npos;
  auto found = resolve_path(root_itself ? "/." : folder, rules);
  if (!found) return unopened(found.error());
  if (root_itself) found->shown = "/";
  OpenedBoard board{std::move(*found), {}};
  if (board.found.info) {
    board.info = *board.found.info;
  } else if (fstat(board.found.folder->get(), &board.info) != 0) {
    return unopened(file_error(errno, board.found.shown, rules.user));
  }
  // Only a folder says whose board it is: a file of another user's moved
  // or linked to RA's name would hand root that user's rights.
  if (!S_ISDIR(board.info.st_mode)) {
    return unexpected(
        OwnerUnknown{board.found.shown + ", which RA names, is a file of " +
                         user_name(board.info.st_uid) +
                         ", not a folder - RA names the board's system folder",
                     true});
  }
  return board;
}

// How the board's folder is opened to choose whose rights to use: as
// root, following only root's links; once chosen, with the rights in use.
ResolveRules owner_rules(const BoardAccess& access) {
  ResolveRules rules;
  rules.trust = access.user.empty() ? Trust::kRootsLinks : Trust::kOwnRights;
  rules.stop_at_missing = true;
  rules.user = access.user;
  return rules;
}

// The folder whose owner was taken on: the board's, or while it does not
// exist, the nearest folder above it that does.
std::string owner_path(const OpenedBoard& board) {
  const Resolved& found = board.found;
  std::string path =
      found.info ? found.shown : found.shown.substr(0, found.shown_folder_size);
  if (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

std::string ids(unsigned uid, unsigned gid) {
  return "uid " + std::to_string(uid) + ", gid " + std::to_string(gid);
}

// Takes on the owner of the board's folder that `board` found (see
// open_board_folder).
Expected<BoardAccess, std::string> take_on_owner(const OpenedBoard& board) {
  const struct stat* info = &board.info;
  if (info->st_uid == 0) {
    return BoardAccess{"", true, true, 0, getegid(), owner_path(board)};
  }
  // Only an account says which groups its user has: the folder's group
  // may be one that user was never given (a board made in a set-group-ID
  // folder of root's group).
  auto entry = find_account(read_host_file("/etc/passwd"), info->st_uid);
  if (!entry) {
    return unexpected(owner_path(board) + " belongs to uid " +
                      std::to_string(info->st_uid) +
                      ", which has no account in /etc/passwd, so root cannot "
                      "tell which groups to act with - give the board to a "
                      "user with an account (chown -R), or start as its user");
  }
  const Account account = std::move(*entry);
  const std::vector<unsigned> groups =
      groups_of(read_host_file("/etc/group"), account);
  const std::vector<gid_t> group_list(groups.begin(), groups.end());
  // Groups first, then the group, then the user: once the user is no
  // longer root, the others can no longer be changed.
  const auto refused = [&](const char* step) {
    return unexpected("cannot act as " + account.name + " (" + step + ") - " +
                      std::strerror(errno));
  };
  if (setgroups(group_list.size(), group_list.data()) != 0) {
    return refused("setgroups");
  }
  if (setresgid(account.gid, account.gid, account.gid) != 0) {
    return refused("setresgid");
  }
  if (setresuid(account.uid, account.uid, account.uid) != 0) {
    return refused("setresuid");
  }
  // Real, effective and saved IDs are all the board user's now; if root
  // could still be had back, something is badly wrong.
  if (setuid(0) == 0 || seteuid(0) == 0) {
    return unexpected("cannot act as " + account.name +
                      " - root could still be taken back");
  }
  return BoardAccess{account.name, false,       true,
                     account.uid,  account.gid, owner_path(board)};
}

// Whose rights to use where the process does not take them from the
// board: not run by root, nothing to take on, and nothing to look up (vemo
// runs once per caller, and the account files are not needed to say who
// it is).
BoardAccess own_rights() {
  return BoardAccess{"", false, false, geteuid(), getegid()};
}

}  // namespace

Expected<BoardFolder, std::string> open_board_folder(const std::string& folder,
                                                     HostFileSystem& files) {
  if (geteuid() != 0) {
    // With its own rights, whatever stands in the way is the files' to
    // say, when they are read.
    const BoardAccess own = own_rights();
    files.use(own);
    return BoardFolder{own, folder_opened(resolve_folder(folder, {}), own,
                                          NameMatching::kAnyCase)};
  }
  // Named without the separator after it, as RA names it.
  const std::size_t end = folder.find_last_not_of('/');
  auto board =
      owner_of(end == std::string::npos ? folder : folder.substr(0, end + 1),
               owner_rules(BoardAccess{}));
  if (!board) return unexpected(board.error().why);
  auto access = take_on_owner(*board);
  if (!access) return unexpected(access.error());
  files.use(*access);
  ResolveRules rules;
  rules.trust = trust_of(*access);
  rules.user = access->user;
  // Root keeps its rights only where root alone could have changed the
  // way, which the walk that found the folder noted.
  if (access->only_roots_files && board->found.roots_only_breach) {
    return BoardFolder{
        *access, folder_opened(unexpected(roots_only_refusal(board->found)),
                               *access, NameMatching::kAnyCase)};
  }
  return BoardFolder{
      *access, folder_opened(open_folder_found(std::move(board->found), rules),
                             *access, NameMatching::kAnyCase)};
}

std::optional<std::string> board_user_changed(const BoardAccess& access,
                                              const std::string& folder) {
  if (!access.chosen_by_owner) return std::nullopt;
  const auto board = owner_of(folder, owner_rules(access));
  // Where the folder cannot be opened now, its files cannot be read
  // either, which the run reports; only what says it is not the board's
  // folder changes whose board it is.
  if (!board) {
    if (board.error().not_the_board) return board.error().why;
    return std::nullopt;
  }
  const struct stat* info = &board->info;
  if (info->st_uid == access.uid) return std::nullopt;
  const std::string acting = access.user.empty() ? "root" : access.user;
  return folder + " belongs to " + user_name(info->st_uid) +
         " now, no longer to " + acting +
         ", whose rights are in use and cannot be changed";
}

std::string describe(const BoardAccess& access) {
  if (!access.user.empty()) {
    return "acting as " + access.user + " (" + ids(access.uid, access.gid) +
           "), the owner of " + access.chosen_by;
  }
  if (access.only_roots_files) {
    return "acting as root, the owner of " + access.chosen_by +
           "; only root's folders, links and files are used";
  }
  return "acting with its own rights (" + ids(access.uid, access.gid) + ")";
}

}  // namespace vemo::platform
