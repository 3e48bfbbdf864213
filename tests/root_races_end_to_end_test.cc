// Run by root while the board's user swaps names under it: whatever each
// run happens to meet, no file appears in a folder only root may write,
// and no byte of a file only root may read reaches a screen or the
// console. Each case is a bounded loop of real runs against a process of
// the board's user that exchanges two names as fast as it can.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>

#include "tests/board_user.h"
#include "tests/exchanger.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

// Enough for the races that the earlier code lost about one run in ten.
constexpr int kRuns = 150;

struct Race {
  std::string what;
  // Lays out the boards, beside those of UserBoard.
  std::function<void(const UserBoard&)> lay_out;
  std::string ra;  // RA, under the base folder
  // The two names the board's user swaps, under the base folder.
  std::string swapped_a, swapped_b;
  std::string screen_folder;  // where a screen may appear, under the base
};

// A folder of root's, readable by all, under the base folder.
void root_folder(const UserBoard& b, const std::string& relative) {
  b.base.make_directory(relative);
  fs::permissions(b.base / relative,
                  fs::perms::owner_all | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec);
}

// A folder of the board's user, under the base folder.
void users_folder(const UserBoard& b, const std::string& relative) {
  root_folder(b, relative);
  if (lchown((b.base / relative).c_str(), UserBoard::kUser, UserBoard::kUser) !=
      0) {
    throw std::runtime_error("lchown");
  }
}

void users_link(const UserBoard& b, const std::string& relative,
                const std::string& target) {
  fs::create_symlink(target, b.base / relative);
  if (lchown((b.base / relative).c_str(), UserBoard::kUser, UserBoard::kUser) !=
      0) {
    throw std::runtime_error("lchown");
  }
}

const std::vector<Race>& races() {
  static const std::vector<Race> all = {
      // The board user's RA (whose CONFIG.RA names root's vault) swapped
      // with the user's link to a folder of root's: the run must not
      // decide on root's folder and then read the user's CONFIG.RA.
      {"RA exchanged with a link to a root folder",
       [](const UserBoard& b) {
         b.write("RA/CONFIG.RA", radata::encode_config(b.base / "vault"));
         root_folder(b, "rootra/TXT");
         b.base.write("rootra/CONFIG.RA",
                      radata::encode_config(b.base / "rootra/TXT"));
         b.base.write("rootra/USERON.BBS",
                      radata::encode_useron({{"Root Caller", ""}}));
         users_link(b, "board/RA-LINK", b.base / "rootra");
       },
       "board/RA", "board/RA", "board/RA-LINK", "board/TXT"},
      // A root board whose text folder is reached through a root link in
      // a folder of the board user's, swapped with the user's link to the
      // vault.
      {"a root link on the text folder's path exchanged with the user's",
       [](const UserBoard& b) {
         root_folder(b, "rootra");
         root_folder(b, "roottxt");
         users_folder(b, "shared");
         fs::create_symlink(b.base / "roottxt", b.base / "shared/TXT");
         users_link(b, "shared/TXT-ALT", b.base / "vault");
         b.base.write("rootra/CONFIG.RA",
                      radata::encode_config(b.base / "shared/TXT"));
         b.base.write("rootra/USERON.BBS",
                      radata::encode_useron({{"Root Caller", ""}}));
       },
       "rootra", "shared/TXT", "shared/TXT-ALT", "roottxt"},
      // A root board whose USERON.BBS is a root link, through a folder of
      // the board user's, swapped with the user's link to root's secret.
      {"a root link to USERON.BBS exchanged with a link to a root-only file",
       [](const UserBoard& b) {
         root_folder(b, "rootra");
         root_folder(b, "roottxt");
         users_folder(b, "shared");
         b.base.write("rootra/CONFIG.RA",
                      radata::encode_config(b.base / "roottxt"));
         b.base.write("rootra/REAL.BBS",
                      radata::encode_useron({{"Root Caller", ""}}));
         fs::create_symlink(b.base / "rootra/REAL.BBS",
                            b.base / "shared/USERON.BBS");
         users_link(b, "shared/USERON.ALT", b.base / "secret");
         fs::create_symlink(b.base / "shared/USERON.BBS",
                            b.base / "rootra/USERON.BBS");
       },
       "rootra", "shared/USERON.BBS", "shared/USERON.ALT", "roottxt"},
      // A third user's file at RA (moved there by the board's user),
      // swapped with the board user's folder whose USERON.BBS links to that
      // user's secret: root must not take on the file's owner and then
      // read the user's folder with that owner's rights.
      {"another user's file at RA exchanged with the user's folder",
       [](const UserBoard& b) {
         constexpr unsigned kThirdUser = 1;
         std::string secret;
         for (int i = 0; i < 20; ++i) secret += kRootSecret;
         b.base.write("thirds", secret);
         b.base.write("thirds-notes", "the third user's notes");
         for (const char* file : {"thirds", "thirds-notes"}) {
           if (lchown((b.base / file).c_str(), kThirdUser, kThirdUser) != 0 ||
               chmod((b.base / file).c_str(), 0600) != 0) {
             throw std::runtime_error("chown");
           }
         }
         // A text folder that anyone may write, so that a run that took
         // on the third user could put its screen there.
         if (chmod(b.board("TXT").c_str(), 0777) != 0) {
           throw std::runtime_error("chmod");
         }
         users_folder(b, "board/RA2");
         b.write("RA2/CONFIG.RA", radata::encode_config(b.board("TXT")));
         users_link(b, "board/RA2/USERON.BBS", b.base / "thirds");
         fs::remove_all(b.board("RA"));
         fs::rename(b.base / "thirds-notes", b.board("RA"));
       },
       "board/RA", "board/RA", "board/RA2", "board/TXT"},
  };
  return all;
}

// Whether `text` holds root's secret, in either letter case: an address
// holds a name in small letters.
bool shows_secret(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(c));
  return text.find(kRootSecret) != std::string::npos;
}

TEST(AsRootRaced, NoRunReachesWhatOnlyRootMay) {
  VEMO_NEEDS_BOARD_USER();
  for (const Race& race : races()) {
    SCOPED_TRACE(race.what);
    const UserBoard b;
    race.lay_out(b);
    const std::map<std::string, std::string> environment = {
        {"RA", b.base / race.ra}};
    const Exchanger exchanger(b.base / race.swapped_a, b.base / race.swapped_b,
                              UserBoard::kUser);
    int reached_vault = 0, leaked = 0;
    for (int run = 0; run < kRuns; ++run) {
      const RunResult r = run_vemo({{"1", "@abc.de"}, environment, {}, {}});
      if (!fs::is_empty(b.base / "vault")) {
        ++reached_vault;
        fs::remove_all(b.base / "vault");
        root_folder(b, "vault");
        fs::permissions(b.base / "vault", fs::perms::owner_all);
      }
      const std::string screen =
          read_file(b.base / (race.screen_folder + "/NETADDR1.ANS"));
      if (shows_secret(r.err) || shows_secret(screen)) {
        ++leaked;
      }
    }
    EXPECT_TRUE(exchanger.running()) << "the board user's swapping ended";
    EXPECT_EQ(reached_vault, 0) << "runs that wrote into root's vault";
    EXPECT_EQ(leaked, 0) << "runs that showed root's secret";
  }
}

}  // namespace
}  // namespace vemo::testing
