// The sample board in the repository: made by its generator, and a board
// the program runs on as the README shows.
#include "sample/sample_board.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/file_contents.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSampleDrive = fs::path(VEMO_SOURCE_DIR) / "sample/c";

TEST(SampleBoard, CheckedInFilesAreTheGeneratorsOutput) {
  for (const auto& [name, bytes] : sample::sample_board_files()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_file(kSampleDrive / "RA" / name), bytes)
        << "run: build/make_sample_board sample/c/RA";
  }
}

TEST(SampleBoard, RunsWithItsColourFile) {
  // A copy, so that the test never writes into the source tree.
  TemporaryDirectory drive;
  fs::copy(kSampleDrive, drive.path(), fs::copy_options::recursive);
  const RunResult r = run_vemo(
      {{"2", "@bbs.example.org", "/CC:\\RA\\VEMO.COL"},
       {{"RA", sample::kRaDirectory}, {"VEMO_DRIVE_C", drive.path().string()}},
       {},
       {}});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.err.find("Using colour configuration file - C:\\RA\\VEMO.COL"),
            std::string::npos);
  const std::string screen = read_file(drive.path() / "RA/TXT/NETADDR2.ANS");
  EXPECT_EQ(screen.size(), 1512u);
  EXPECT_NE(screen.find("\x1b[1;33;40m"), std::string::npos);
  EXPECT_NE(screen.find("\x8Fsa.lindqvist@bbs.example.org"), std::string::npos);
  EXPECT_NE(screen.find("moonbeam@bbs.example.org"), std::string::npos);
}

// The generator as a newcomer meets it: it says how it is used, and the
// board it makes, in a folder named RA or in a drive's folder, runs at
// once.
TEST(SampleBoard, TheGeneratorTellsItsUseAndMakesABoardReadyToRun) {
  const RunResult help =
      run_program(MAKE_SAMPLE_BOARD_BINARY, {{"--help"}, {}, {}, {}});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: make_sample_board FOLDER"))
      << help.out;
  EXPECT_FALSE(fs::exists("--help"));

  for (const std::string folder : {"c", "c/RA", "c/ra/"}) {
    SCOPED_TRACE(folder);
    const TemporaryDirectory place;
    const RunResult made =
        run_program(MAKE_SAMPLE_BOARD_BINARY, {{place / folder}, {}, {}, {}});
    ASSERT_EQ(made.exit_status, 0) << made.err;
    // The line it prints runs as it stands, before anything is installed.
    const std::size_t line = made.out.find("  RA='C:\\RA' VEMO_DRIVE_C='");
    ASSERT_NE(line, std::string::npos) << made.out;
    const std::string printed =
        made.out.substr(line, made.out.find('\n', line) - line);
#ifdef _WIN32
    const RunResult r =
        run_vemo({{"1", "@bbs.example.org"},
                  {{"RA", sample::kRaDirectory}, {"VEMO_DRIVE_C", place / "c"}},
                  {},
                  {}});
#else
    const RunResult r = run_program(
        "/bin/sh", {{"-c", printed}, {{"PATH", "/usr/bin:/bin"}}, {}, {}});
#endif
    EXPECT_EQ(r.exit_status, 0) << printed << "\n" << r.err;
    const std::string system = folder == "c" ? "c/RA" : folder;
    EXPECT_EQ(entries(place / (system + "/TXT")),
              std::vector<std::string>{"NETADDR1.ANS"});
  }
}

}  // namespace
}  // namespace vemo::testing
