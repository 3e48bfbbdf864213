// Where a run's board files come from on a host that holds folders open.
#include "radata/board_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "tests/temporary_directory.h"

namespace vemo::radata {
namespace {

namespace fs = std::filesystem;

// The text folder and the colour file come from the system folder the run
// opened where their paths lie in it, and by their own paths elsewhere
// (a folder whose name only begins with RA's included).
TEST(BoardRoot, FilesInsideTheSystemFolderComeFromTheOneOpened) {
  const testing::TemporaryDirectory dir;
  dir.write("RA/TXT/NOTE", "opened");
  dir.write("RA/VEMO.COL", "opened");
  dir.write("RA2/VEMO.COL", "beside");
  platform::HostFileSystem files;
  const std::string ra = dir / "RA/";
  const auto system = files.open_folder(ra, platform::NameMatching::kAnyCase);
  const BoardRoot root(files, system.get(), ra);
  fs::rename(dir / "RA", dir / "OLD");
  dir.write("RA/TXT/NOTE", "new");
  dir.write("RA/VEMO.COL", "new");

  const auto text =
      root.open_folder(dir / "RA/TXT/", platform::NameMatching::kAnyCase);
  const auto note = platform::read_prefix(*text, "NOTE", 100);
  ASSERT_TRUE(note) << platform::describe(note.error());
  EXPECT_EQ(*note, "opened");
  for (const auto& [path, content] :
       {std::pair{dir / "RA/VEMO.COL", "opened"},
        std::pair{dir / "RA2/VEMO.COL", "beside"}}) {
    SCOPED_TRACE(path);
    auto file = root.open_for_reading(path);
    ASSERT_TRUE(file) << platform::describe(file.error());
    char bytes[16] = {};
    const auto got = (*file)->read(bytes, sizeof bytes);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(bytes, *got), content);
  }
}

}  // namespace
}  // namespace vemo::radata
