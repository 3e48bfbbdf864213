#include "dosformats/dos_path.h"

#include <gtest/gtest.h>

#include <map>

namespace vemo::dosformats {
namespace {

// Drives at fixed host folders, as VEMO_DRIVE_<letter> would set them.
DriveFolders drives(std::map<char, std::string> folders) {
  return [folders = std::move(folders)](
             char drive) -> std::optional<std::string_view> {
    const auto found = folders.find(drive);
    if (found == folders.end()) return std::nullopt;
    return found->second;
  };
}

// The rules of a POSIX host, whatever host the test runs on.
constexpr PathRules kPosix{.native_drives = false, .separator = '/'};

TEST(MapDosPath, SeparatorsAndDrives) {
  const DriveFolders folders =
      drives({{'C', "/srv/bbs/c"}, {'D', "/srv/d/"}, {'E', ""}});
  const struct {
    std::string_view dos;
    std::string host;
    char missing;
  } cases[] = {
      {"C:\\RA\\CONFIG.RA", "/srv/bbs/c/RA/CONFIG.RA", 0},
      {"c:\\ra\\config.ra", "/srv/bbs/c/ra/config.ra", 0},
      {"C:\\RA\\\\USERON.BBS", "/srv/bbs/c/RA//USERON.BBS", 0},
      {"C:RA\\X", "/srv/bbs/c/RA/X", 0},  // drive-relative
      {"C:", "/srv/bbs/c", 0},
      {"D:\\TXT", "/srv/d//TXT", 0},
      {"D:TXT", "/srv/d/TXT", 0},
      {"\\NETADDR1.ANS", "/NETADDR1.ANS", 0},  // root of the current drive
      {"RA\\CONFIG.RA", "RA/CONFIG.RA", 0},
      {"/srv/bbs/vemo.col", "/srv/bbs/vemo.col", 0},  // a host path as it is
      {"F:\\RA", "", 'F'},
      {"f:\\RA", "", 'F'},
      {"E:\\RA", "", 'E'},  // set but empty
      {"1:\\RA", "1:/RA", 0},
      // ".." at a drive's root stays there, as on DOS: no path leaves its
      // drive's folder.
      {"C:\\..\\..\\ETC", "/srv/bbs/c/ETC", 0},
      {"C:\\RA\\..\\..\\..\\TXT\\.\\X", "/srv/bbs/c/TXT/X", 0},
      {"C:..\\X", "/srv/bbs/c/X", 0},
      {"C:\\..", "/srv/bbs/c/", 0},
      {"\\..\\..\\ETC", "/../../ETC", 0},  // on no drive: as written
      {"C:\\RA\\...", "/srv/bbs/c/RA/...", 0},
      {"C:\\RA\\..X\\.COL\\X.", "/srv/bbs/c/RA/..X/.COL/X.",
       0},  // no dot names
      {"C:.", "/srv/bbs/c/", 0},
      {"C:/../../ETC", "/srv/bbs/c/ETC", 0},  // DOS's other separator
      {"C:\\RA/..\\../ETC/X", "/srv/bbs/c/ETC/X", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dos));
    const MappedPath mapped = map_dos_path(c.dos, folders, 0, kPosix);
    EXPECT_EQ(mapped.missing_drive, c.missing);
    if (c.missing == 0) {
      EXPECT_EQ(mapped.host_path, c.host);
    }
  }
}

TEST(MapDosPath, ARootedPathWithoutDriveIsOnTheCurrentDrive) {
  const DriveFolders folders = drives({{'C', "/srv/bbs/c"}});
  const struct {
    std::string_view dos;
    char current;
    std::string host;
    char missing;
  } cases[] = {
      {"\\NETADDR1.ANS", 'C', "/srv/bbs/c/NETADDR1.ANS", 0},
      {"\\NETADDR1.ANS", 'c', "/srv/bbs/c/NETADDR1.ANS", 0},
      {"\\TXT\\NETADDR1.ANS", 'D', "", 'D'},
      {"D:\\TXT", 'C', "", 'D'},  // a drive of its own wins
      {"TXT\\NETADDR1.ANS", 'C', "TXT/NETADDR1.ANS", 0},  // relative
      {"/srv/x/NETADDR1.ANS", 'C', "/srv/x/NETADDR1.ANS", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dos));
    const MappedPath mapped = map_dos_path(c.dos, folders, c.current, kPosix);
    EXPECT_EQ(mapped.missing_drive, c.missing);
    if (c.missing == 0) {
      EXPECT_EQ(mapped.host_path, c.host);
    }
  }
  EXPECT_EQ(drive_of("c:\\RA"), 'C');
  EXPECT_EQ(drive_of("\\RA"), 0);
  EXPECT_EQ(drive_of("/srv/RA"), 0);
}

// On Windows a drive letter is the host's own: used as it is unless
// VEMO_DRIVE_<letter> moves it, and backslashes stay.
TEST(MapDosPath, WindowsDrivesAreNative) {
  const PathRules windows{.native_drives = true, .separator = '\\'};
  const DriveFolders folders =
      drives({{'C', "D:\\BBS\\C"}, {'E', "E:/boards/e/"}});
  const struct {
    std::string_view dos;
    char current;
    std::string host;
  } cases[] = {
      {"F:\\RA\\CONFIG.RA", 0, "F:\\RA\\CONFIG.RA"},
      {"f:\\RA", 0, "F:\\RA"},
      {"C:\\RA\\CONFIG.RA", 0, "D:\\BBS\\C\\RA\\CONFIG.RA"},
      {"C:RA", 0, "D:\\BBS\\C\\RA"},
      {"E:TXT", 0, "E:/boards/e/TXT"},
      {"\\NETADDR1.ANS", 'F', "F:\\NETADDR1.ANS"},
      {"\\NETADDR1.ANS", 'C', "D:\\BBS\\C\\NETADDR1.ANS"},
      {"RA/x\\y", 0, "RA/x\\y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dos));
    const MappedPath mapped = map_dos_path(c.dos, folders, c.current, windows);
    EXPECT_EQ(mapped.missing_drive, 0);
    EXPECT_EQ(mapped.host_path, c.host);
  }
}

TEST(DriveVariable, NamesTheLetterInCapitals) {
  EXPECT_EQ(drive_variable('c'), "VEMO_DRIVE_C");
  EXPECT_EQ(drive_variable('Z'), "VEMO_DRIVE_Z");
}

}  // namespace
}  // namespace vemo::dosformats
