#include "platform/linux/accounts.h"

#include <gtest/gtest.h>

namespace vemo::platform {
namespace {

constexpr std::string_view kPasswd =
    "root:x:0:0:root:/root:/bin/bash\n"
    "+nis::::::\n"
    "broken line\n"
    "# bbs:x:1000:9:a comment, which is no entry\n"
    "short:x:1000\n"
    "bbs:x:1000:1001:Board:/srv/bbs:/bin/sh\n"
    "  indented:x:2000:2001:Leading blanks skipped:/:/bin/sh\n"
    "colons:x: 3000:+3001:a shell: with colons:/:/bin/sh:x\n"
    "spaced:x:4000 :4001:a number followed by a blank:/:/bin/sh\n"
    "again:x:1000:7::/:/bin/sh\n"
    "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin";

constexpr std::string_view kGroup =
    "root:x:0:\n"
    "bbs:x:1001:\n"
    "dialout:x:20:sysop,bbs\n"
    "games:x:60:bbsx,xbbs\n"
    "modems:x:21:bbs\n"
    "dupe:x:20:bbs\n"
    "nogroup:x:65534:";

TEST(Accounts, FindsTheFirstEntryOfAUid) {
  const struct {
    unsigned uid;
    std::optional<std::string> name;
    unsigned gid;
  } cases[] = {
      {0, "root", 0},
      {1000, "bbs", 1001},       // the first of two entries
      {65534, "nobody", 65534},  // the last line, without a line end
      {4242, std::nullopt, 0},
      {2000, "indented", 2001},
      {3000, "colons", 3001},   // strtoul's blank and sign; a long shell
      {4000, std::nullopt, 0},  // "4000 " is no number to glibc
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    const auto account = find_account(kPasswd, c.uid);
    ASSERT_EQ(account.has_value(), c.name.has_value());
    if (!account) continue;
    EXPECT_EQ(account->name, *c.name);
    EXPECT_EQ(account->gid, c.gid);
  }
}

// As su gives them: the primary group, then each group that names the user
// among its members, once, and no group whose member only looks alike.
TEST(Accounts, GroupsOfAUserAsSuGivesThem) {
  // glibc's reading: the members are the rest of the line, split at every
  // ",", each with leading blanks skipped and nothing else trimmed.
  constexpr std::string_view kOdd =
      "extra:x:4308:user:extra\n"
      "lead:x:4311: user\n"
      "trail:x:4312:user \n"
      "list:x:4313:other,,\t user,more\n"
      "nogid:x::user\n"
      "+compat:x:4314:user\n";
  EXPECT_EQ(groups_of(kOdd, {"user", 1, 1}),
            (std::vector<unsigned>{1, 4311, 4313}));
  EXPECT_EQ(groups_of(kGroup, {"bbs", 1000, 1001}),
            (std::vector<unsigned>{1001, 20, 21}));
  EXPECT_EQ(groups_of(kGroup, {"nobody", 65534, 65534}),
            (std::vector<unsigned>{65534}));
}

}  // namespace
}  // namespace vemo::platform
