#include "radata/board_path.h"

#include <gtest/gtest.h>

#include "platform/host_conventions.h"
#include "tests/fake_environment.h"

namespace vemo::radata {
namespace {

using testing::FakeEnvironment;

// A file of the system folder lands where mapping its whole DOS path would
// put it, whatever RA looks like: the folder is mapped once and most names
// are only appended to it.
TEST(FileIn, LandsWhereTheWholePathMaps) {
  const FakeEnvironment env{{"VEMO_DRIVE_C", "/srv/bbs/c"},
                            {"VEMO_DRIVE_D", "/srv/d/"}};
  for (const std::string_view ra :
       {"C:\\RA", "C:\\RA\\", "C:", "C:\\", "C:RA", "D:\\RA",
        "D:", "C:\\RA\\..", "C:\\RA\\.", "C:..", "C:\\..\\RA", "/srv/ra",
        "\\RA\\..", "C:\\RA.OLD\\.X"}) {
    SCOPED_TRACE(std::string(ra));
    FakeEnvironment with_ra = env;
    with_ra.variables["RA"] = std::string(ra);
    const auto folder = locate_system_folder(with_ra);
    ASSERT_TRUE(folder);
    const BoardFile file = file_in(with_ra, *folder, "CONFIG.RA");
    const std::string dos =
        std::string(ra) +
        dosformats::joining_separator(ra, platform::host_path_rules()) +
        "CONFIG.RA";
    EXPECT_EQ(file.dos_path(), dos);
    EXPECT_EQ(file.host_path,
              *host_path_for(with_ra, {dos, folder->current_drive}));
  }
}

TEST(LocateSystemFolder, SaysWhyThereIsNone) {
  const struct {
    FakeEnvironment env;
    BoardProblem problem;
    std::string why;
  } cases[] = {
      {{},
       BoardProblem::kRaNotSet,
       "RA is not set - set it to the board's system folder, as in SET "
       "RA=C:\\RA in a batch file or RA='C:\\RA' in a shell..."},
      {{{"RA", ""}}, BoardProblem::kRaNotSet, std::string(kRaNotSetSlip)},
      {{{"RA", "E:\\RA"}},
       BoardProblem::kConfigUnreadable,
       "RA names drive E: (E:\\RA), which is not mapped - set VEMO_DRIVE_E to "
       "its directory on this machine..."},
  };
  for (const auto& c : cases) {
    // On Windows a drive without its variable is the host's own.
    if (c.problem != BoardProblem::kRaNotSet &&
        platform::host_path_rules().native_drives) {
      continue;
    }
    const auto folder = locate_system_folder(c.env);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().problem, c.problem);
    EXPECT_EQ(folder.error().where_and_why, c.why);
  }
}

}  // namespace
}  // namespace vemo::radata
