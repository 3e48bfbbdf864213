#include "platform/host_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/temporary_directory.h"

namespace vemo::platform {
namespace {

namespace fs = std::filesystem;

// Where links of other users are refused, the folder a walk reached is
// kept open for the next file in it; it must never stand in for whatever
// was put at its path since.
TEST(HostFileSystemRefusingLinks, AFolderPutInPlaceOfTheLastIsWalkedAgain) {
  const testing::TemporaryDirectory dir;
  dir.write("RA/CONFIG.RA", "first");
  HostFileSystem files(BoardAccess{"", true});
  const std::string config = dir / "RA/CONFIG.RA";
  const auto first = read_prefix(files, config, 100);
  ASSERT_TRUE(first) << first.error().path;
  EXPECT_EQ(*first, "first");

  // The same folder back at its path through a link of a user other than
  // root: refused, as on a first walk.
  fs::rename(dir / "RA", dir / "OLD");
  fs::create_directory_symlink(dir / "OLD", dir / "RA");
  if (geteuid() == 0) {
    ASSERT_EQ(lchown((dir / "RA").c_str(), 65534, 65534), 0);
  }
  const auto linked = read_prefix(files, config, 100);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().problem, FileProblem::kOthersLink);

  // Another folder at the path: its file is read.
  fs::remove(dir / "RA");
  dir.write("RA/CONFIG.RA", "second");
  const auto second = read_prefix(files, config, 100);
  ASSERT_TRUE(second) << second.error().path;
  EXPECT_EQ(*second, "second");
}

}  // namespace
}  // namespace vemo::platform
