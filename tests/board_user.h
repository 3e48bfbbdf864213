// A board that belongs to an ordinary user, among files and folders of
// root's, for the tests that run the programs as root: whatever the board's
// user plants there (links, FIFOs, devices), the programs must reach no
// further than that user could.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "radata/ra_encode.h"
#include "tests/file_contents.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {

// Bytes that must never show outside root's own files. Repeated, so that
// any 35 bytes of the file (a name in a record) and the 60 bytes of a text
// folder hold the word.
inline const std::string kRootSecret = "ROOTONLYSECRET";

// Why the tests of a board user cannot run here, or empty.
inline std::string board_user_unavailable() {
  if (geteuid() != 0) return "needs root, to run the programs as root";
  if (read_file("/etc/passwd").find(":65534:") == std::string::npos) {
    return "needs the user nobody (uid 65534) in /etc/passwd";
  }
  return "";
}

// Skips a test where `unavailable` (a call such as board_user_unavailable())
// gives a reason.
#define VEMO_SKIP_WHERE(unavailable)                           \
  do {                                                         \
    if (const std::string why = (unavailable); !why.empty()) { \
      GTEST_SKIP() << why;                                     \
    }                                                          \
  } while (false)

// Skips a test that needs the board user, with the reason.
#define VEMO_NEEDS_BOARD_USER() VEMO_SKIP_WHERE(board_user_unavailable())

// The layout, all in one temporary folder:
//   board/    the board user's (nobody): RA/CONFIG.RA naming board/TXT,
//             RA/USERON.BBS with two callers, TXT/
//   secret    root's, mode 600: kRootSecret over and over
//   vault/    root's, mode 700
//   plain     root's, mode 644
//   setuid    root's, mode 4755: stands for a program such as passwd
class UserBoard {
 public:
  static constexpr unsigned kUser = kNobody;

  UserBoard() {
    namespace fs = std::filesystem;
    fs::permissions(base.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec |
                                     fs::perms::others_read |
                                     fs::perms::others_exec);
    base.make_directory("board/TXT");
    base.write("board/RA/CONFIG.RA", radata::encode_config(base / "board/TXT"));
    base.write(
        "board/RA/USERON.BBS",
        radata::encode_useron({{"John Smith", "Jaws"}, {"Ann Lee", ""}}));
    std::string secret;
    for (int i = 0; i < 600; ++i) secret += kRootSecret;
    base.write("secret", secret);
    fs::permissions(base / "secret",
                    fs::perms::owner_read | fs::perms::owner_write);
    base.make_directory("vault");
    fs::permissions(base / "vault", fs::perms::owner_all);
    base.write("plain", "root's own file");
    base.write("setuid", "#!/bin/sh\n");
    if (chmod((base / "setuid").c_str(), 04755) != 0) {
      throw std::runtime_error("chmod");
    }
    for (const auto& entry : fs::recursive_directory_iterator(base / "board")) {
      own(entry.path());
    }
    own(base / "board");
  }

  std::string board(std::string_view relative = "") const {
    return relative.empty() ? base / "board"
                            : base / ("board/" + std::string(relative));
  }

  // RA as a host path.
  std::map<std::string, std::string> environment() const {
    return {{"RA", board("RA")}};
  }

  // Puts a link of the board's user at `relative`, in place of what stood
  // there.
  void plant_link(std::string_view relative, const std::string& target) const {
    std::filesystem::remove_all(board(relative));
    std::filesystem::create_symlink(target, board(relative));
    if (lchown(board(relative).c_str(), kUser, kUser) != 0) {
      throw std::runtime_error("lchown");
    }
  }

  void plant_fifo(std::string_view relative) const {
    std::filesystem::remove_all(board(relative));
    if (mkfifo(board(relative).c_str(), 0666) != 0) {
      throw std::runtime_error("mkfifo");
    }
    own(board(relative));
  }

  // Writes a file of the board's user.
  void write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::remove_all(board(relative));
    base.write("board/" + std::string(relative), bytes);
    own(board(relative));
  }

  // What stands outside the board, entry by entry: kind, mode, owner and
  // content. Equal before and after a run means nothing was made, changed,
  // chmodded or chowned there.
  std::map<std::string, std::string> outside() const {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(base.path());
         it != fs::recursive_directory_iterator(); ++it) {
      if (it->path() == board()) {
        it.disable_recursion_pending();
        continue;
      }
      struct stat info {};
      if (lstat(it->path().c_str(), &info) != 0) continue;
      std::string what = std::to_string(info.st_mode) + " " +
                         std::to_string(info.st_uid) + ":" +
                         std::to_string(info.st_gid);
      if (S_ISREG(info.st_mode)) what += " " + read_file(it->path());
      seen[it->path().string()] = what;
    }
    return seen;
  }

  // Every byte under the board, for a search for kRootSecret.
  std::string everything_in_the_board() const {
    namespace fs = std::filesystem;
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(board())) {
      if (fs::is_regular_file(fs::symlink_status(entry.path()))) {
        all += read_file(entry.path());
      }
    }
    return all;
  }

  TemporaryDirectory base;

 private:
  static void own(const std::filesystem::path& path) {
    if (lchown(path.c_str(), kUser, kUser) != 0) {
      throw std::runtime_error("lchown " + path.string());
    }
  }
};

}  // namespace vemo::testing
