// Faults a real board meets, as a table: each run must end with its exit
// status and message, leave an earlier screen byte for byte as it was
// unless it wrote a whole new one, and never leave a temporary file. CI
// runs as root, so every fault here is one that holds for root too.
#include <gtest/gtest.h>

#include <filesystem>

#include "radata/board_failure.h"
#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using radata::Fatal;

const std::string kEarlier = "earlier screen";

void replace_with_directory(const Board& board, std::string_view relative) {
  fs::remove(board.dir / relative);
  board.dir.make_directory(std::string(relative) + "/inside");
}

void point_config_at(const Board& board, const std::string& directory) {
  board.dir.write("RA/CONFIG.RA", radata::encode_config(directory));
}

TEST(Faults, EachEndsCleanlyAndKeepsTheEarlierScreen) {
  const struct {
    std::string what;
    void (*prepare)(const Board&);
    std::vector<std::string> options;
    std::optional<long> file_size_limit;
    int exit_status;
    std::string console;  // a line the console must show
  } cases[] = {
      {"output directory missing",
       [](const Board& b) { point_config_at(b, b.dir / "NOPE"); },
       {},
       {},
       1,
       fatal_line(Fatal::kScreenUnwritable)},
      {"a path component is a file",
       [](const Board& b) {
         point_config_at(b, b.dir / "TXT/NETADDR1.ANS/SUB");
       },
       {},
       {},
       1,
       fatal_line(Fatal::kScreenUnwritable)},
      {"the output name is a directory",
       [](const Board& b) { replace_with_directory(b, "TXT/NETADDR1.ANS"); },
       {},
       {},
       1,
       fatal_line(Fatal::kScreenUnwritable)},
      {"a write that fails part-way",
       nullptr,
       {},
       1000,
       1,
       fatal_line(Fatal::kScreenUnwritable)},
      {"the output drive is not mapped",
       [](const Board& b) { point_config_at(b, "Q:\\TXT"); },
       {},
       {},
       1,
       status_line(" Drive Q: is not mapped - set VEMO_DRIVE_Q to its "
                   "directory on this machine...")},
      {"CONFIG.RA is a directory",
       [](const Board& b) { replace_with_directory(b, "RA/CONFIG.RA"); },
       {},
       {},
       1,
       fatal_line(Fatal::kConfigUnreadable)},
      {"CONFIG.RA is a link that loops",
       [](const Board& b) {
         fs::remove(b.dir / "RA/CONFIG.RA");
         fs::create_symlink(b.dir / "RA/CONFIG.RA", b.dir / "RA/CONFIG.RA");
       },
       {},
       {},
       1,
       fatal_line(Fatal::kConfigUnreadable)},
      {"USERON.BBS is a directory",
       [](const Board& b) { replace_with_directory(b, "RA/USERON.BBS"); },
       {},
       {},
       1,
       fatal_line(Fatal::kUseronUnreadable)},
      {"USERON.BBS fails while being read",
       [](const Board& b) {
         // Reading the start of a process's own memory fails with EIO.
         fs::remove(b.dir / "RA/USERON.BBS");
         fs::create_symlink("/proc/self/mem", b.dir / "RA/USERON.BBS");
       },
       {},
       {},
       1,
       fatal_line(Fatal::kUseronUnreadable)},
      {"the colour file's drive is not mapped",
       nullptr,
       {"/CR:\\VEMO.COL"},
       {},
       0,
       status_line(" Drive R: is not mapped - set VEMO_DRIVE_R to its "
                   "directory on this machine...") +
           status_line(" Unable to open VEMO colour configuration file - "
                       "using defaults...")},
      {"the colour file is a directory",
       [](const Board& b) { b.dir.make_directory("VEMO.COL"); },
       {"/C%/VEMO.COL"},
       {},
       0,
       status_line(" Unable to open VEMO colour configuration file - using "
                   "defaults...")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    board.dir.write("TXT/NETADDR1.ANS", kEarlier);
    if (c.prepare) c.prepare(board);
    const auto before = entries(board.dir / "TXT");
    std::vector<std::string> args = {"1", "@abc.de"};
    for (std::string option : c.options) {
      if (const std::size_t at = option.find('%'); at != std::string::npos) {
        option.replace(at, 1, board.dir.path().string());
      }
      args.push_back(option);
    }

    const RunResult r =
        run_vemo({args, board.environment(), {}, c.file_size_limit});
    EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
    EXPECT_NE(r.err.find(c.console), std::string::npos) << r.err;
    EXPECT_EQ(entries(board.dir / "TXT"), before);
    if (c.exit_status == 0) {
      EXPECT_EQ(r.out, "\r\r\n");
      EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS").size(), 1512u);
    } else {
      EXPECT_EQ(r.out, "");
      if (fs::is_regular_file(board.dir / "TXT/NETADDR1.ANS")) {
        EXPECT_EQ(read_file(board.dir / "TXT/NETADDR1.ANS"), kEarlier);
      }
    }
  }
}

}  // namespace
}  // namespace vemo::testing
