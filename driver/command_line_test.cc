/*
 * Tests how the arguments are sorted into a help request, a node, a host and options, and what the
 * options do to a ScreenRequest. Each test but the one for the host's "@" runs a table of argument
 * lists, one row at a time, with a trace that tells which row failed. The lists leave out the
 * program's own name, so index 0 is the node and options begin at index 2.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo::driver {
namespace {

TEST(IsHelpRequest, FewArgumentsOrAQuestionMark) {
  // "/help" stands here twice: alone it asks for help because fewer than two arguments do, while
  // with a host after it the prefix tests decide, and none of them takes it. " ?" shows that a
  // leading blank is not skipped.
  const struct {
    std::vector<std::string_view> args;
    bool help;
  } cases[] = {
      {{}, true},
      {{"5"}, true},
      {{"/help"}, true},
      {{"?", "@h"}, true},
      {{"?x", "@h"}, true},
      {{"/?", "@h", "/NOHANDLES"}, true},
      {{"/?anything", "@h"}, true},
      {{"-?x", "@h"}, true},
      {{"/help", "@h"}, false},
      {{"3", "@h"}, false},
      {{"-3", "@h"}, false},
      {{" ?", "@h"}, false},
      {{"/", "@h"}, false},
  };
  for (const auto& c : cases) {
    std::string trace;
    // The bar after each argument keeps blanks and the borders between arguments readable in a
    // failure message.
    for (auto a : c.args) trace += std::string(a) + "|";
    SCOPED_TRACE(trace);
    EXPECT_EQ(is_help_request(c.args), c.help);
  }
}

// Each argument by its place, read once; what is missing is empty.
TEST(ReadCommand, TakesEachArgumentByItsPlace) {
  // A lone "--version" sets both plain and help, as one argument is also too few for a run; code
  // that acts on a Command has to look at plain before help.
  const struct {
    std::vector<std::string_view> args;
    PlainRequest plain;
    bool help;
    std::string_view node, host;
    std::vector<std::string_view> options;
  } cases[] = {
      {{}, PlainRequest::kNone, true, "", "", {}},
      {{"--version"}, PlainRequest::kVersion, true, "--version", "", {}},
      {{"3", "@h"}, PlainRequest::kNone, false, "3", "@h", {}},
      {{"3", "@h", "/ASC", "x"},
       PlainRequest::kNone,
       false,
       "3",
       "@h",
       {"/ASC", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size());
    const Command command = read_command(c.args);
    EXPECT_EQ(command.plain, c.plain);
    EXPECT_EQ(command.help, c.help);
    EXPECT_EQ(command.node, c.node);
    EXPECT_EQ(command.host, c.host);
    // A span has no comparison of its own, so the options are copied into a vector to be compared.
    EXPECT_EQ(std::vector<std::string_view>(command.options.begin(),
                                            command.options.end()),
              c.options);
  }
}

TEST(IsValidHostArgument, NeedsTheLeadingAt) {
  EXPECT_TRUE(is_valid_host_argument("@"));
  EXPECT_TRUE(is_valid_host_argument("@Example.ORG"));
  EXPECT_FALSE(is_valid_host_argument("example.org"));
  EXPECT_FALSE(is_valid_host_argument(" @example.org"));
  EXPECT_FALSE(is_valid_host_argument(""));
}

TEST(ApplyOptions, CaseSensitivePrefixesFromTheThirdArgument) {
  const std::string long_path(60, 'p');
  // The table's views point into this string, so it has to outlive the loop. Its path of 60
  // characters is longer than the 50 that DOS kept.
  const std::string long_option = "/C" + long_path;
  const struct {
    std::vector<std::string_view> args;
    std::string colour_path;
    bool no_handles;
  } cases[] = {
      {{"1", "@h"}, "", false},
      {{"1", "@h", "/Cc:\\ra\\vemo.col"}, "c:\\ra\\vemo.col", false},
      {{"1", "@h", "/C"}, "", false},
      {{"1", "@h", "/NOHANDLES"}, "", true},
      {{"1", "@h", "/NOHANDLESPLEASE"}, "", true},
      {{"1", "@h", "/nohandles", "/cx.col"}, "", false},
      {{"1", "@h", "/NOHANDLE"}, "", false},
      {{"/NOHANDLES", "/Cfirst"}, "", false},  // not option positions
      {{"1", "@h", "/Clonger.col", "/Cs.col"}, "s.col", false},
      {{"1", "@h", "junk", "/Ca", "/NOHANDLES", "more"}, "a", true},
      {{"1", "@h", long_option}, long_path, false},  // kept whole
  };
  for (const auto& c : cases) {
    std::string trace;
    for (auto a : c.args) trace += std::string(a) + "|";
    SCOPED_TRACE(trace);
    // A fresh request for each row, since options only ever set values and a flag from one row
    // would carry over to the next.
    screen::ScreenRequest state;
    apply_options(c.args, state);
    EXPECT_EQ(state.colour_file_path, c.colour_path);
    EXPECT_EQ(state.no_handles, c.no_handles);
  }
}

}  // namespace
}  // namespace vemo::driver
