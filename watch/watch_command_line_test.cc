/*
 * Runs parse_watch_command on a table of argument lists and compares the fields of the commands it
 * returns, then checks the whole text of one error. The rows cover the order of arguments, a
 * repeated option, the spellings of help, and refused input.
 */
#include "watch/watch_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo::watch {
namespace {

using Action = WatchCommand::Action;

TEST(WatchCommandLine, HostOptionsAndPolling) {
  const struct {
    std::vector<std::string_view> args;
    // Where false, the row ends at the has_value check and the fields after it are not compared.
    bool ok;
    Action action;
    std::string host;
    // Of /Ca and /Cb the later wins, giving b.
    std::string colour;
    bool no_handles;
    // Empty without --poll; --poll=5 counts even before the host.
    std::optional<int> poll;
  } cases[] = {
      {{"@bbs.org"}, true, Action::kWatch, "@bbs.org", "", false, {}},
      {{"@bbs.org", "/CC:\\RA\\VEMO.COL", "/NOHANDLES", "--poll=250"},
       true,
       Action::kWatch,
       "@bbs.org",
       "C:\\RA\\VEMO.COL",
       true,
       250},
      {{"--poll=5", "@x", "/nohandles", "junk"},
       true,
       Action::kWatch,
       "@x",
       "",
       false,
       5},
      {{"@x", "/Ca", "/Cb"}, true, Action::kWatch, "@x", "b", false, {}},
      {{"@x", "--help"}, true, Action::kHelp, "", "", false, {}},
      {{"-h"}, true, Action::kHelp, "", "", false, {}},
      {{"/?"}, true, Action::kHelp, "", "", false, {}},
      {{"@x", "-?"}, true, Action::kHelp, "", "", false, {}},
      {{"--version"}, true, Action::kVersion, "", "", false, {}},
      {{}, false, Action::kWatch, "", "", false, {}},
      {{"x.org"}, false, Action::kWatch, "", "", false, {}},
      {{"@x", "--poll=0"}, false, Action::kWatch, "", "", false, {}},
      {{"@x", "--poll=9x"}, false, Action::kWatch, "", "", false, {}},
      {{"@x", "--fast"}, false, Action::kWatch, "", "", false, {}},
  };
  for (const auto& c : cases) {
    // One row has no arguments, and back() on an empty vector is undefined.
    SCOPED_TRACE(c.args.empty() ? "(none)" : std::string(c.args.back()));
    const auto command = parse_watch_command(c.args);
    // An ASSERT, because the lines below dereference command; a mismatch ends the whole test.
    ASSERT_EQ(command.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(command->action, c.action);
    // Empty for help even after @x, since the parser returns before storing the host.
    EXPECT_EQ(command->request.host_argument, c.host);
    EXPECT_EQ(command->request.colour_file_path, c.colour);
    EXPECT_EQ(command->request.no_handles, c.no_handles);
    EXPECT_EQ(command->poll_milliseconds, c.poll);
  }
  // In its own words: the host is its first argument, its help --help.
  EXPECT_EQ(
      parse_watch_command(std::vector<std::string_view>{"x\r"}).error().text,
      "x^M - the host name begins with @, as in @bbs.example.org... (it "
      "comes first; vemo-watch --help tells more)");
}

}  // namespace
}  // namespace vemo::watch
