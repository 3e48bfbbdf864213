#include "platform/board_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/case_insensitive_path.h"
#include "platform/posix/accounts.h"

namespace vemo::platform {
namespace {

// The owner of `folder`, or of the nearest folder above it that can be
// looked at: a board's folder that is missing now may be made later, by
// whoever owns the folder that will hold it.
std::optional<struct stat> owner_of(std::string folder) {
  folder = resolve_case_insensitive(std::move(folder));
  while (true) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) return info;
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) {
      if (folder == ".") return std::nullopt;
      folder = ".";
    } else if (slash == 0) {
      if (folder == "/") return std::nullopt;
      folder = "/";
    } else {
      folder.resize(slash);
    }
  }
}

std::string ids(unsigned uid, unsigned gid) {
  return "uid " + std::to_string(uid) + ", gid " + std::to_string(gid);
}

}  // namespace

Expected<BoardAccess, std::string> take_on_board_user(
    const std::string& folder) {
  // Not root: nothing to take on, and nothing to look up (vemo runs once
  // per caller, and the account files are not needed to say who it is).
  if (geteuid() != 0) return BoardAccess{"", false, geteuid(), getegid()};
  const auto info = owner_of(folder);
  if (!info) {
    return unexpected("cannot look at " + folder +
                      " to learn whose board it is - " + std::strerror(errno));
  }
  if (info->st_uid == 0) return BoardAccess{"", true, 0, getegid()};
  // A user without an entry gets the folder's group and no others: the
  // least that still reaches the board's files.
  Account account{"uid " + std::to_string(info->st_uid), info->st_uid,
                  info->st_gid};
  std::vector<unsigned> groups = {account.gid};
  if (auto entry = find_account(read_host_file("/etc/passwd"), info->st_uid)) {
    account = std::move(*entry);
    groups = groups_of(read_host_file("/etc/group"), account);
  }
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
  return BoardAccess{account.name, false, account.uid, account.gid};
}

std::string describe(const BoardAccess& access, const std::string& folder) {
  if (!access.user.empty()) {
    return "acting as " + access.user + " (" + ids(access.uid, access.gid) +
           "), the owner of " + folder;
  }
  if (access.refuses_others_links) {
    return "acting as root, the owner of " + folder +
           "; symbolic links of other users are not followed";
  }
  return "acting with its own rights (" + ids(access.uid, access.gid) + ")";
}

}  // namespace vemo::platform
