/*
 * Builds a small tree of mixed-case names in a temporary directory and checks that paths written
 * in another case resolve to the names on disk, or stay as written where nothing matches.
 */
#include "platform/case_insensitive_path.h"

#include <gtest/gtest.h>

#include "tests/temporary_directory.h"

namespace vemo::platform {
namespace {

TEST(ResolveCaseInsensitive, FindsEachComponentInAnyCase) {
  testing::TemporaryDirectory dir;
  dir.write("Ra/config.ra", "x");
  dir.write("Ra/Txt/keep", "x");
  // These three names can only coexist where the file system tells case apart. Capitals sort
  // before small letters, so "NAME" comes before "Name" and "name".
  dir.write("twice/Name", "x");
  dir.write("twice/NAME", "x");
  dir.write("twice/name", "x");
  const std::string root = dir.path().string();
  const struct {
    std::string written, resolved;
  } cases[] = {
      {"/RA/CONFIG.RA", "/Ra/config.ra"},
      {"/Ra/config.ra", "/Ra/config.ra"},                // exists as written
      {"/ra/TXT/NETADDR1.ANS", "/Ra/Txt/NETADDR1.ANS"},  // new file keeps case
      {"/RA//CONFIG.RA", "/Ra//config.ra"},              // doubled separator
      {"/RA/./CONFIG.RA", "/Ra/./config.ra"},
      {"/TWICE/nAmE", "/twice/NAME"},  // first in byte order
      {"/TWICE/name", "/twice/name"},  // as written wins
      {"/NOPE/RA/CONFIG.RA", "/NOPE/RA/CONFIG.RA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(resolve_case_insensitive(root + c.written), root + c.resolved);
  }
}

TEST(ResolveCaseInsensitive, RelativePathsStartAtTheWorkingDirectory) {
  // A relative path must come back relative, with nothing put before it.
  EXPECT_EQ(resolve_case_insensitive("no-such-dir/X"), "no-such-dir/X");
  EXPECT_EQ(resolve_case_insensitive("/"), "/");
}

}  // namespace
}  // namespace vemo::platform
