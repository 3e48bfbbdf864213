#include "platform/linux/resolve_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "tests/temporary_directory.h"

namespace vemo::platform {
namespace {

namespace fs = std::filesystem;

// Names in any letter case, through links on the way and at the end; a
// new name keeps the case it is written in, and the nearest folder is
// found for a path that does not exist yet.
TEST(ResolvePath, MatchesLetterCaseAndFollowsLinks) {
  const testing::TemporaryDirectory dir;
  dir.write("Ra/Config.Ra", "x");
  fs::create_directory_symlink(dir / "Ra", dir / "linked");
  fs::create_symlink("Config.Ra", dir / "Ra/alias");
  const struct {
    std::string written, shown, name;
    bool exists;
  } cases[] = {
      {"RA/CONFIG.RA", "Ra/Config.Ra", "Config.Ra", true},
      {"LINKED/config.ra", "linked/Config.Ra", "Config.Ra", true},
      {"ra/ALIAS", "Ra/alias", "Config.Ra", true},  // followed at the end
      {"ra/NETADDR1.ANS", "Ra/NETADDR1.ANS", "NETADDR1.ANS", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const auto found = resolve_path(dir / c.written, {});
    ASSERT_TRUE(found) << describe(found.error());
    EXPECT_EQ(found->shown, dir / c.shown);
    EXPECT_EQ(found->name, c.name);
    EXPECT_EQ(found->info.has_value(), c.exists);
    EXPECT_EQ(found->object.is_open(), c.exists);
  }

  const auto missing = resolve_path(dir / "ra/NO/SUCH", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().problem, FileProblem::kFolderMissing);
  EXPECT_EQ(missing.error().at, dir / "Ra/NO");
  ResolveRules nearest;
  nearest.stop_at_missing = true;
  const auto stopped = resolve_path(dir / "ra/NO/SUCH", nearest);
  ASSERT_TRUE(stopped);
  EXPECT_FALSE(stopped->object.is_open());
  struct stat folder {
  }, ra{};
  ASSERT_EQ(fstat(stopped->folder->get(), &folder), 0);
  ASSERT_EQ(stat((dir / "Ra").c_str(), &ra), 0);
  EXPECT_EQ(folder.st_ino, ra.st_ino);
}

// Nothing is kept between walks: a folder that was walked through once,
// then replaced by another user's link, is refused like any other.
TEST(ResolvePath, TheLinkRuleDoesNotDependOnWhatRanBefore) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to hand a link to nobody";
  const testing::TemporaryDirectory dir;
  dir.write("RA/CONFIG.RA", "first");
  HostFileSystem files(BoardAccess{"", true, true});
  const std::string config = dir / "RA/CONFIG.RA";
  const auto first = read_prefix(files, config, 100);
  ASSERT_TRUE(first) << describe(first.error());
  EXPECT_EQ(*first, "first");

  fs::rename(dir / "RA", dir / "OLD");
  fs::create_directory_symlink(dir / "OLD", dir / "RA");
  ASSERT_EQ(lchown((dir / "RA").c_str(), 65534, 65534), 0);
  const auto linked = read_prefix(files, config, 100);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().problem, FileProblem::kOthersLink);
  EXPECT_EQ(linked.error().user, "nobody");

  fs::remove(dir / "RA");
  dir.write("RA/CONFIG.RA", "second");
  const auto second = read_prefix(files, config, 100);
  ASSERT_TRUE(second) << describe(second.error());
  EXPECT_EQ(*second, "second");
}

// Each name found in any letter case, the first in byte order where
// several match and the one as written where it exists; a new name keeps
// its case, and separators and dots stay where they are in the shown path.
TEST(ResolvePath, ShowsEachNameAsFoundOnDisk) {
  const testing::TemporaryDirectory dir;
  dir.write("Ra/config.ra", "x");
  dir.write("Ra/Txt/keep", "x");
  dir.write("twice/Name", "x");
  dir.write("twice/NAME", "x");
  dir.write("twice/name", "x");
  ResolveRules nearest;
  nearest.follow_last_link = false;
  nearest.stop_at_missing = true;
  const std::string root = dir.path().string();
  const struct {
    std::string written, shown;
  } cases[] = {
      {"/RA/CONFIG.RA", "/Ra/config.ra"},
      {"/Ra/config.ra", "/Ra/config.ra"},
      {"/ra/TXT/NETADDR1.ANS", "/Ra/Txt/NETADDR1.ANS"},
      {"/RA//CONFIG.RA", "/Ra//config.ra"},
      {"/RA/./CONFIG.RA", "/Ra/./config.ra"},
      {"/TWICE/nAmE", "/twice/NAME"},
      {"/TWICE/name", "/twice/name"},
      {"/NOPE/RA/CONFIG.RA", "/NOPE/RA/CONFIG.RA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const auto found = resolve_path(root + c.written, nearest);
    ASSERT_TRUE(found) << describe(found.error());
    EXPECT_EQ(found->shown, root + c.shown);
  }
  const auto relative = resolve_path("no-such-dir/X", nearest);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->shown, "no-such-dir/X");
}

// A folder opened once is where its files come from: one moved away and
// made anew under its name after it was opened changes nothing. One that
// could not be opened says why for each file, as a walk to that file says.
TEST(ResolvePath, AnOpenedFolderIsTheOneItsFilesComeFrom) {
  const testing::TemporaryDirectory dir;
  dir.write("Ra/Config.Ra", "first");
  dir.write("FILE", "x");
  HostFileSystem files;
  const auto ra = files.open_folder(dir / "RA/", NameMatching::kAnyCase);
  fs::rename(dir / "Ra", dir / "Old");
  dir.write("RA/CONFIG.RA", "second");
  const auto first = read_prefix(*ra, "config.ra", 100);
  ASSERT_TRUE(first) << describe(first.error());
  EXPECT_EQ(*first, "first");

  const struct {
    std::string folder;
    FileProblem problem;
    std::string at;
  } cases[] = {
      {"NO/SUCH/", FileProblem::kFolderMissing, "NO"},
      {"FILE/", FileProblem::kNotAFolder, "FILE"},
      {"FILE/BELOW/", FileProblem::kNotAFolder, "FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto folder =
        files.open_folder(dir / c.folder, NameMatching::kAnyCase);
    const auto read = read_prefix(*folder, "CONFIG.RA", 100);
    const auto direct = read_prefix(files, dir / (c.folder + "CONFIG.RA"), 100);
    ASSERT_FALSE(read);
    ASSERT_FALSE(direct);
    EXPECT_EQ(read.error().problem, c.problem);
    EXPECT_EQ(read.error().path, direct.error().path);
    EXPECT_EQ(read.error().at, direct.error().at);
    EXPECT_EQ(read.error().at, dir / c.at);
  }
}

// Each walk hands on its trail: every name it looked up, in the folder it
// looked it up in, through a link's target; a walk from an opened folder
// starts with the way to it, and one that fails still tells how far it
// went.
TEST(ResolvePath, EachWalkHandsOnTheWayItTook) {
  const testing::TemporaryDirectory dir;
  dir.write("Ra/Config.Ra", "x");
  fs::create_directory_symlink("Ra", dir / "linked");
  using Found = PassedName::Found;
  struct Step {
    std::string folder, name;
    Found found;
    bool last;
    bool operator==(const Step&) const = default;
  };
  // Every step of `trail`, with folders below `dir` relative.
  const auto steps_of = [&](const TrailSteps& trail) {
    std::vector<Step> steps;
    trail.each([&](const PassedName& step) {
      std::string folder = step.folder_path;
      if (folder.starts_with(dir.path().string())) {
        folder.erase(0, dir.path().string().size());
      }
      steps.push_back({folder, step.name, step.found, step.last});
    });
    return steps;
  };
  // The last `count` of them.
  const auto tail = [&](const TrailSteps& trail, std::size_t count) {
    std::vector<Step> steps = steps_of(trail);
    steps.erase(steps.begin(),
                steps.end() - static_cast<long>(std::min(count, steps.size())));
    return steps;
  };

  const auto folder = walk_to_folder(dir / "LINKED", {});
  ASSERT_TRUE(folder.found) << describe(folder.found.error());
  EXPECT_EQ(tail(folder.trail, 2),
            (std::vector<Step>{{"", "linked", Found::kLink, true},
                               {"", "Ra", Found::kFolder, true}}));
  // From the folder, the way to it comes first, all of it on the way.
  const auto file = walk_at(*folder.found, "CONFIG.RA", {});
  ASSERT_TRUE(file.found) << describe(file.found.error());
  ASSERT_EQ(steps_of(file.trail).size(), steps_of(folder.trail).size() + 1);
  EXPECT_EQ(tail(file.trail, 3),
            (std::vector<Step>{{"", "linked", Found::kLink, false},
                               {"", "Ra", Found::kFolder, false},
                               {"/linked", "Config.Ra", Found::kOther, true}}));
  EXPECT_EQ(steps_of(file.trail).front().folder, "/");

  const auto missing = walk_path(dir / "ra/NO/SUCH", {});
  ASSERT_FALSE(missing.found);
  EXPECT_EQ(tail(missing.trail, 2),
            (std::vector<Step>{{"", "Ra", Found::kFolder, false},
                               {"/Ra", "NO", Found::kMissing, false}}));
}

// Where root uses only its own, a folder, link or file of another user,
// on the way or at the end, is refused with its owner's name, and so is a
// folder that others may write; choosing whose rights to use, links are
// judged, and what a folder of a user other than root holds must be that
// user's.
TEST(ResolvePath, RootsRulesNameTheOwnerOfWhatTheyRefuse) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to hand files to nobody";
  const testing::TemporaryDirectory dir;
  dir.write("theirs/FILE", "x");
  dir.write("theirs/OWN", "x");
  dir.write("mine/THEIRS", "x");
  dir.write("open/FILE", "x");
  dir.write("sticky/FILE", "x");
  fs::create_symlink(dir / "mine/THEIRS", dir / "mine/LINK");
  for (const char* given :
       {"theirs", "theirs/OWN", "mine/THEIRS", "mine/LINK"}) {
    ASSERT_EQ(lchown((dir / given).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(chmod((dir / "sticky").c_str(), 01777), 0);
  const struct {
    std::string path, at;
    Trust trust;
    std::optional<FileProblem> refused;
    std::string user = "nobody";
  } cases[] = {
      {"theirs/FILE", "theirs", Trust::kRootsOnly, FileProblem::kOthersObject},
      {"mine/THEIRS", "mine/THEIRS", Trust::kRootsOnly,
       FileProblem::kOthersObject},
      {"mine/LINK", "mine/LINK", Trust::kRootsOnly, FileProblem::kOthersLink},
      {"open/FILE", "open", Trust::kRootsOnly, FileProblem::kOthersCanWrite,
       "every user"},
      {"sticky/FILE", "", Trust::kRootsOnly, std::nullopt},
      {"theirs/OWN", "", Trust::kRootsLinks, std::nullopt},
      {"theirs/FILE", "theirs/FILE", Trust::kRootsLinks,
       FileProblem::kUnsafeTransition, "root"},
      {"mine/THEIRS", "", Trust::kRootsLinks, std::nullopt},
      {"mine/LINK", "mine/LINK", Trust::kRootsLinks, FileProblem::kOthersLink},
      {"mine/LINK", "", Trust::kOwnRights, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(static_cast<int>(c.trust)));
    ResolveRules rules;
    rules.trust = c.trust;
    const auto found = resolve_path(dir / c.path, rules);
    ASSERT_EQ(found.has_value(), !c.refused);
    if (!c.refused) continue;
    EXPECT_EQ(found.error().problem, *c.refused);
    EXPECT_EQ(found.error().at, dir / c.at);
    EXPECT_EQ(found.error().user, c.user);
  }
}

}  // namespace
}  // namespace vemo::platform
