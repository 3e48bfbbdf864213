/*
 * Looks accounts and their groups up in the text of passwd and group files. The text is cut into
 * lines and each line into fields as views, so it must stay alive during the parsing; only the
 * result holds copies. Lines that are too short or have a malformed number are skipped, without
 * failing the lookup. The account found supplies the name and primary group that the group search
 * needs.
 */
#include "platform/posix/accounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace vemo::platform {
namespace {

// The colon-separated fields of one line, such as
// "bbs:x:1000:1000:Board:/srv/bbs:/bin/sh".
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t colon = line.find(':');
    fields.push_back(line.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    line.remove_prefix(colon + 1);
  }
}

// The whole text must be decimal digits that fit an unsigned: "1000" gives 1000, while "", "-1"
// and "10x" give nothing.
std::optional<unsigned> number(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// An empty line in the middle is visited, but a final newline adds none: "a\n\nb\n" gives "a", ""
// and "b".
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::optional<Account> find_account(std::string_view passwd, unsigned uid) {
  std::optional<Account> found;
  for_each_line(passwd, [&](std::string_view line) {
    // The first matching entry wins; later lines are passed over.
    if (found) return;
    const auto fields = fields_of(line);
    // A "+" or "-" line belongs to NIS compatibility, not to a user.
    if (fields.size() < 4 || fields[0].empty() || fields[0][0] == '+' ||
        fields[0][0] == '-') {
      return;
    }
    const auto entry_uid = number(fields[2]);
    const auto entry_gid = number(fields[3]);
    if (entry_uid && entry_gid && *entry_uid == uid) {
      found = Account{std::string(fields[0]), uid, *entry_gid};
    }
  });
  return found;
}

std::vector<unsigned> groups_of(std::string_view group,
                                const Account& account) {
  // The primary group comes first and is there even if no line lists the account as a member.
  std::vector<unsigned> groups = {account.gid};
  for_each_line(group, [&](std::string_view line) {
    const auto fields = fields_of(line);
    if (fields.size() < 4) return;
    const auto gid = number(fields[2]);
    if (!gid) return;
    std::string_view members = fields[3];
    while (!members.empty()) {
      const std::size_t comma = members.find(',');
      if (members.substr(0, comma) == account.name &&
          std::find(groups.begin(), groups.end(), *gid) == groups.end()) {
        groups.push_back(*gid);
      }
      if (comma == std::string_view::npos) break;
      members.remove_prefix(comma + 1);
    }
  });
  return groups;
}

std::string read_host_file(const char* path, std::size_t max_bytes) {
  // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return "";
  std::string text;
  char piece[4096];
  while (text.size() < max_bytes) {
    const ssize_t got = read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(piece, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

std::string user_name(unsigned uid) {
  const auto account = find_account(read_host_file("/etc/passwd"), uid);
  return account ? account->name : "uid " + std::to_string(uid);
}

}  // namespace vemo::platform
