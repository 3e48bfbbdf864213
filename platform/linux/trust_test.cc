/*
 * Runs one table of files and folders through distrust() as root that keeps its rights, and checks
 * both the verdict and the words that describe() makes of refusal(). Each row builds its object in
 * a fresh temporary directory, sets its mode, then lets an optional step add an access list, a
 * second link or another owner. Only then is the object opened and its status read, so that the
 * verdict rests on the finished state. The same object is judged once more under the process's own
 * rights, which must pass it.
 */
#include "platform/linux/trust.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/file_error.h"
#include "platform/linux/descriptor.h"
#include "tests/access_list.h"
#include "tests/temporary_directory.h"

namespace vemo::platform {
namespace {

namespace fs = std::filesystem;
using testing::AclEntry;
using testing::set_access_list;

// Serves as user and group ID alike; the expected reasons need the host's account files to call
// them nobody and nogroup.
constexpr unsigned kNobody = 65534;
constexpr unsigned kRw = ACL_READ | ACL_WRITE;

// Root keeping its rights judges what it opened by its mode, its links
// and its access list, each entry only as far as the mask lets it: the
// reason names who else may write, and how.
TEST(Trust, RootReliesOnlyOnWhatNobodyElseCanChange) {
  // Anyone else would own the objects made here, and each row would end at kOthersObject before
  // its mode or links were looked at.
  if (geteuid() != 0) GTEST_SKIP() << "needs root, whose files are judged";
  const struct {
    std::string what;
    bool folder;
    mode_t mode;
    std::function<void(const std::string&)> prepare;
    Use use;
    std::optional<FileProblem> refused;
    // The comma that ends a reason matters: "writable by group root," is not found where " (ACL)"
    // follows the name, so the row also proves that the mode alone decided.
    std::string reason = "";
  } cases[] = {
      {"a file only root may write", false, 0644, {}, Use::kRead, {}},
      {"a file its group may write",
       false,
       0664,
       {},
       Use::kRead,
       FileProblem::kOthersCanWrite,
       "writable by group root,"},
      {"a file every user may write",
       false,
       0646,
       {},
       Use::kRead,
       FileProblem::kOthersCanWrite,
       "writable by every user,"},
      {"a file a user may write by its access list", false, 0644,
       [](const std::string& path) { testing::let_user_write(path, kNobody); },
       Use::kRead, FileProblem::kOthersCanWrite,
       "writable by user nobody (ACL),"},
      {"an entry the mask makes read-only",
       false,
       0644,
       [](const std::string& path) {
         // The mode's group bits show the mask, here read only, so other_writer() finds no group
         // write bit and returns before it reads the list.
         set_access_list(path, {{ACL_USER_OBJ, kRw},
                                {ACL_USER, kRw, kNobody},
                                {ACL_GROUP_OBJ, ACL_READ},
                                {ACL_MASK, ACL_READ},
                                {ACL_OTHER, ACL_READ}});
       },
       Use::kRead,
       {}},
      {"a named group's entry", false, 0644,
       [](const std::string& path) {
         // The owning group's entry lacks write and is skipped, so the named group's entry is the
         // one reported.
         set_access_list(path, {{ACL_USER_OBJ, kRw},
                                {ACL_GROUP_OBJ, ACL_READ},
                                {ACL_GROUP, kRw, kNobody},
                                {ACL_MASK, kRw},
                                {ACL_OTHER, ACL_READ}});
       },
       Use::kRead, FileProblem::kOthersCanWrite,
       "writable by group nogroup (ACL),"},
      {"root's own entry",
       false,
       0644,
       [](const std::string& path) {
         // The mask sets the group write bit, so the list is read; the entry's ID 0 equals the
         // file's owner and counts as nobody else.
         set_access_list(path, {{ACL_USER_OBJ, kRw},
                                {ACL_USER, kRw, 0},
                                {ACL_GROUP_OBJ, ACL_READ},
                                {ACL_MASK, kRw},
                                {ACL_OTHER, ACL_READ}});
       },
       Use::kRead,
       {}},
      {"a file of two links", false, 0644,
       [](const std::string& path) { fs::create_hard_link(path, path + "2"); },
       Use::kRead, FileProblem::kManyLinks, "has 2 links"},
      {"a screen of two links, only replaced",
       false,
       0666,
       [](const std::string& path) { fs::create_hard_link(path, path + "2"); },
       Use::kMet,
       {}},
      {"another user's file", false, 0644,
       [](const std::string& path) {
         // Ownership is judged before the use is, so even an object that is only met is refused.
         ASSERT_EQ(chown(path.c_str(), kNobody, 0), 0);
       },
       Use::kMet, FileProblem::kOthersObject, "belongs to nobody"},
      {"a folder its group may write",
       true,
       0775,
       {},
       Use::kEntered,
       FileProblem::kOthersCanWrite,
       "writable by group root,"},
      {"a folder a user may write by its access list", true, 0755,
       [](const std::string& path) {
         const unsigned kAll = kRw | ACL_EXECUTE;
         set_access_list(path, {{ACL_USER_OBJ, kAll},
                                {ACL_USER, kAll, kNobody},
                                {ACL_GROUP_OBJ, ACL_READ | ACL_EXECUTE},
                                {ACL_MASK, kAll},
                                {ACL_OTHER, ACL_READ | ACL_EXECUTE}});
       },
       Use::kEntered, FileProblem::kOthersCanWrite,
       "writable by user nobody (ACL),"},
      {"a sticky folder every user may write",
       true,
       01777,
       {},
       Use::kEntered,
       {}},
      {"a folder its group may write, only passed",
       true,
       0775,
       {},
       Use::kMet,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TemporaryDirectory dir;
    const std::string path = dir / "object";
    if (c.folder) {
      dir.make_directory("object");
    } else {
      dir.write("object", "x");
    }
    // The mode given at creation is subject to the umask, hence the explicit chmod. It must come
    // before the access list is set, as a later chmod would overwrite the list's mask.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    if (c.prepare) c.prepare(path);
    // A folder is judged on its O_PATH descriptor, as a walk holds it.
    const Descriptor fd(open(path.c_str(), c.folder ? O_PATH : O_RDONLY));
    struct stat info {};
    ASSERT_EQ(fstat(fd.get(), &info), 0);
    const auto why = distrust(Trust::kRootsOnly, fd.get(), info, c.use, 0);
    ASSERT_EQ(why.has_value(), c.refused.has_value());
    if (!why) continue;
    EXPECT_EQ(why->problem, *c.refused);
    const std::string reason = describe(refusal(*why, path, path));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // Under its own rights the process relies on the kernel alone.
    EXPECT_FALSE(distrust(Trust::kOwnRights, fd.get(), info, c.use, 0));
  }
}

}  // namespace
}  // namespace vemo::platform
