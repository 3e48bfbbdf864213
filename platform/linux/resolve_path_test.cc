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

// A kept folder stands for its path until it is forgotten, with the same
// letter case and shown path as a walk from the root gives; one removed
// since, or handed to another user where root uses only its own, is
// walked to afresh and judged as at a first walk.
TEST(ResolvePath, AKeptFolderIsUsedUntilForgottenOrGone) {
  const testing::TemporaryDirectory dir;
  dir.write("Ra/Config.Ra", "first");
  KeptFolders kept;
  const auto walk = [&](const std::string& written) {
    return resolve_path(dir / written, {}, &kept);
  };
  for (const char* written : {"RA/CONFIG.RA", "ra/config.ra"}) {
    SCOPED_TRACE(written);
    const auto found = walk(written);
    ASSERT_TRUE(found) << describe(found.error());
    EXPECT_EQ(found->shown, dir / "Ra/Config.Ra");
    EXPECT_EQ(found->shown_folder_size, (dir / "Ra/").size());
  }
  // The same path as given, a second time: from the kept folder, which
  // still reaches the folder moved away.
  fs::rename(dir / "Ra", dir / "Old");
  dir.write("RA/CONFIG.RA", "second");
  const auto moved = walk("RA/CONFIG.RA");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->shown, dir / "Ra/Config.Ra");
  const auto name_free = walk("RA/NETADDR1.ANS");
  ASSERT_TRUE(name_free);
  EXPECT_EQ(name_free->shown, dir / "Ra/NETADDR1.ANS");
  kept.forget();
  const auto fresh = walk("RA/CONFIG.RA");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->shown, dir / "RA/CONFIG.RA");

  fs::remove_all(dir / "RA");
  dir.write("RA/CONFIG.RA", "third");
  const auto again = walk("RA/CONFIG.RA");
  ASSERT_TRUE(again);
  struct stat now {
  }, found{};
  ASSERT_EQ(stat((dir / "RA").c_str(), &now), 0);
  ASSERT_EQ(fstat(again->folder->get(), &found), 0);
  EXPECT_EQ(found.st_ino, now.st_ino);

  if (geteuid() != 0) return;
  ResolveRules roots;
  roots.trust = Trust::kRootsOnly;
  ASSERT_TRUE(resolve_path(dir / "RA/CONFIG.RA", roots, &kept));
  ASSERT_EQ(lchown((dir / "RA").c_str(), 65534, 65534), 0);
  const auto handed_over = resolve_path(dir / "RA/CONFIG.RA", roots, &kept);
  ASSERT_FALSE(handed_over);
  EXPECT_EQ(handed_over.error().problem, FileProblem::kOthersObject);
  EXPECT_EQ(handed_over.error().at, dir / "RA");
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
       ""},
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
