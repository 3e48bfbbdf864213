#include "platform/linux/accounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vemo::platform {
namespace {

// The files are read as glibc's "files" backend reads them, so that the
// user and groups taken on are the ones login and su would give: a line's
// leading white space is skipped, and empty lines and "#" lines are
// ignored; a text field ends at the next ":" (or the line's end, leaving
// the later ones empty); the last field is the rest of the line, colons
// and all; a number is what strtoul reads (leading white space and a sign
// allowed, held to 32 bits), which must be followed by ":" or the line's
// end, or the line is skipped.

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// The text up to the next ":" of `line`, which is left after it.
std::string_view text_field(std::string_view& line) {
  const std::size_t colon = line.find(':');
  const std::string_view field = line.substr(0, colon);
  line.remove_prefix(colon == std::string_view::npos ? line.size() : colon + 1);
  return field;
}

// The number at the start of `line`, which is left after its ":".
std::optional<unsigned> number_field(std::string_view& line) {
  std::size_t at = 0;
  while (at < line.size() && is_space(line[at])) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
    negative = line[at] == '-';
    ++at;
  }
  const std::size_t digits = at;
  unsigned long long value = 0;
  constexpr unsigned long long kMost = 0xffffffffULL;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    value =
        std::min(value * 10 + static_cast<unsigned>(line[at] - '0'), kMost + 1);
  }
  if (at == digits) return std::nullopt;
  if (at < line.size() && line[at] != ':') return std::nullopt;
  line.remove_prefix(at < line.size() ? at + 1 : at);
  // strtoul gives the negated value, or its most where it overflows.
  if (value > kMost) return static_cast<unsigned>(kMost);
  if (negative && value != 0) return static_cast<unsigned>(kMost);
  return static_cast<unsigned>(value);
}

// A name that stands for NIS, not for a user or group.
bool is_compat_name(std::string_view name) {
  return !name.empty() && (name[0] == '+' || name[0] == '-');
}

template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
    if (!line.empty() && line.front() != '#') visit(line);
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::optional<Account> find_account(std::string_view passwd, unsigned uid) {
  std::optional<Account> found;
  for_each_line(passwd, [&](std::string_view line) {
    if (found) return;
    const std::string_view name = text_field(line);
    text_field(line);  // the password
    const auto entry_uid = number_field(line);
    if (!entry_uid) return;
    const auto entry_gid = number_field(line);
    if (!entry_gid || is_compat_name(name) || *entry_uid != uid) return;
    found = Account{std::string(name), uid, *entry_gid};
  });
  return found;
}

std::vector<unsigned> groups_of(std::string_view group,
                                const Account& account) {
  std::vector<unsigned> groups = {account.gid};
  for_each_line(group, [&](std::string_view line) {
    const std::string_view name = text_field(line);
    text_field(line);  // the password
    const auto gid = number_field(line);
    if (!gid || is_compat_name(name)) return;
    // The members: the rest of the line, split at every ",", each with its
    // leading white space skipped.
    std::string_view members = line;
    while (true) {
      const std::size_t comma = members.find(',');
      std::string_view member = members.substr(0, comma);
      while (!member.empty() && is_space(member.front())) {
        member.remove_prefix(1);
      }
      if (member == account.name &&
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

std::string group_name(std::string_view group, unsigned gid) {
  std::string found = "gid " + std::to_string(gid);
  bool named = false;
  for_each_line(group, [&](std::string_view line) {
    const std::string_view name = text_field(line);
    text_field(line);  // the password
    const auto entry_gid = number_field(line);
    if (named || !entry_gid || is_compat_name(name) || *entry_gid != gid) {
      return;
    }
    found = std::string(name);
    named = true;
  });
  return found;
}

std::string user_name(unsigned uid) {
  const auto account = find_account(read_host_file("/etc/passwd"), uid);
  return account ? account->name : "uid " + std::to_string(uid);
}

}  // namespace vemo::platform
