// The host's users and groups, read from /etc/passwd and /etc/group.
//
// Read by hand rather than through getpwuid() and getgrouplist(): the
// programs are linked static, and glibc's name service cannot be used from
// a static binary without loading shared modules at run time. Boards run on
// machines whose accounts are local; a user known only to LDAP or the like
// is treated as one without an entry (see open_board_folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::platform {

struct Account {
  std::string name;
  unsigned uid = 0;
  unsigned gid = 0;  // the primary group
};

// The entry of `uid` in the text of a passwd file, the first where several.
std::optional<Account> find_account(std::string_view passwd, unsigned uid);

// The groups a log-in of `account` gets, as su gives them: the primary
// group first, then every group of the text of a group file that lists the
// user among its members, each once.
std::vector<unsigned> groups_of(std::string_view group, const Account& account);

// Up to `max_bytes` of a host file such as /etc/passwd; empty when it cannot
// be read.
std::string read_host_file(const char* path, std::size_t max_bytes = 1 << 22);

// The name of `uid` for a message: "bbs", or "uid 1234" without an entry.
std::string user_name(unsigned uid);

// The name of the group `gid` for a message, from the text of a group
// file: "bbsusers", or "gid 1234" without an entry.
std::string group_name(std::string_view group, unsigned gid);

}  // namespace vemo::platform
