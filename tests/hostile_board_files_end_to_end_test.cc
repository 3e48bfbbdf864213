// Board files as anything may have left them: lying length bytes, zeros
// and control bytes in names, files far too short or far too long. The
// run must still end cleanly, with the rows holding what the names allow.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/fatal.h"
#include "tests/board.h"
#include "tests/file_contents.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

// The interior of the name row in a written screen (after its C3 colour).
std::string name_row_interior(const std::string& screen) {
  const std::size_t at = screen.find("\x1b[1;31;40m");
  return at == std::string::npos ? "" : screen.substr(at + 10, 70);
}

// The interior a row gets for `address`.
std::string placed(const std::string& address) {
  std::string interior(70, ' ');
  interior.replace((72 - address.size()) / 2, address.size(), address);
  return interior;
}

std::string every_byte_record() {
  std::string record(radata::kUseronRecordSize, '\0');
  record[0] = 35;
  for (int i = 0; i < 35; ++i) record[1 + i] = static_cast<char>(i * 7 + 1);
  return record;
}

TEST(HostileBoardFiles, UseronContentsEndUpSafeInTheRow) {
  const struct {
    std::string what;
    std::string useron;
    std::string expected_address;
  } cases[] = {
      {"length bytes of 255, no zero byte", std::string(3000, '\xFF'),
       std::string(35, '\xFF') + "@abc.de"},
      {"zero bytes inside the name",
       radata::encode_useron({{std::string("Jo\0hn Smith", 11), "x"}}),
       "jo@abc.de"},
      {"every kind of byte in the name", every_byte_record(),
       // 1, 8, 15, 22 and 29 are control bytes, 127 too
       [] {
         std::string name;
         for (int i = 0; i < 35; ++i) {
           const auto b = static_cast<unsigned char>(i * 7 + 1);
           name.push_back(b < 32 || b == 127       ? '?'
                          : b == ' '               ? '.'
                          : (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32)
                                                   : static_cast<char>(b));
         }
         return name + "@abc.de";
       }()},
      {"0 bytes", "", "@abc.de"},
      {"1 byte", "\x05", "@abc.de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Board board;
    board.dir.write("RA/USERON.BBS", c.useron);
    const RunResult r = board.run({"1", "@abc.de"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string screen = read_file(board.dir / "TXT/NETADDR1.ANS");
    EXPECT_EQ(screen.size(), 1512u);
    EXPECT_EQ(name_row_interior(screen), placed(c.expected_address));
  }
}

TEST(HostileBoardFiles, ConfigLengthByteOf255) {
  const Board board;
  // A directory name that fills all 255 bytes the length byte promises.
  const std::string prefix = (board.dir / "TXT") + "/";
  const std::string directory = prefix + std::string(255 - prefix.size(), 'd');
  fs::create_directories(directory);
  std::string config = radata::encode_config(directory);
  config.append(4000, '\xFF');  // no zero byte after the field either
  board.dir.write("RA/CONFIG.RA", config);
  const RunResult r = board.run({"4", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(fs::exists(directory + "/NETADDR4.ANS"));
}

TEST(HostileBoardFiles, TinyConfigFilesAreReadAsZeros) {
  for (const std::string& config : {std::string(), std::string("\xFF")}) {
    SCOPED_TRACE(config.size());
    const Board board;
    board.dir.write("RA/CONFIG.RA", config);
    // Without "@" the run stops right after reading both files, before its
    // empty output directory (the root) would be written to.
    const RunResult r = board.run({"1", "abc.de"});
    EXPECT_NE(r.err.find(fatal_line(driver::Fatal::kBadHostname)),
              std::string::npos)
        << r.err;
  }
}

// Only the bytes the layouts name are read: large files cost no more than
// small ones.
TEST(HostileBoardFiles, ReadingStaysBounded) {
  const Board board;
  // Files of 64 MiB with the real records at their start.
  const fs::path useron = board.dir / "RA/BIG.BBS";
  board.dir.write("RA/BIG.BBS", radata::encode_useron({{"Big User", "b"}}));
  fs::resize_file(useron, 64 << 20);
  fs::rename(useron, board.dir / "RA/USERON.BBS");
  fs::resize_file(board.dir / "RA/CONFIG.RA", 64 << 20);
  const RunResult r = board.run({"1", "@abc.de"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(name_row_interior(read_file(board.dir / "TXT/NETADDR1.ANS")),
            placed("big.user@abc.de"));
}

}  // namespace
}  // namespace vemo::testing
