// The watcher's claim on its text folder, on folders of a temporary
// folder.
#include "watch/text_folder_claim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "tests/recorded_log.h"
#include "tests/temporary_directory.h"

namespace vemo::watch {
namespace {

namespace fs = std::filesystem;
using testing::RecordedLog;

// A text folder opened after the one claimed has been let go is a new
// folder, though it commonly takes the memory, and so the address, of the
// one before: it is locked in its turn.
TEST(TextFolderClaim, LocksEachFolderOpenedAnew) {
  const testing::TemporaryDirectory dir;
  fs::create_directory(dir.path() / "TXT");
  fs::create_directory(dir.path() / "NEW");
  platform::HostFileSystem files;
  const platform::BoardAccess access;
  RecordedLog log;
  TextFolderClaim claim(access, log);
  for (const char* name : {"TXT", "NEW"}) {
    SCOPED_TRACE(name);
    const auto folder = platform::open_folder(
        files, dir.path() / name, platform::NameMatching::kAsWritten);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(claim.claim(*folder), std::nullopt);
    EXPECT_TRUE(fs::exists(dir.path() / name / ".vemo-watch.lock"));
  }
  EXPECT_EQ(log.lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace vemo::watch
