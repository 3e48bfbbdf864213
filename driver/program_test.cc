// The one-shot run on a host of fakes: a board in memory, whose calls can
// each be made to meet a lack of memory, as a run could meet one at any
// allocation.
#include "driver/program.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>

#include "driver/fatal.h"
#include "platform/ansi_console.h"
#include "platform/host_conventions.h"
#include "platform/standard_streams.h"
#include "radata/board_path.h"
#include "radata/ra_encode.h"
#include "tests/fake_environment.h"
#include "tests/fake_file_system.h"

namespace vemo::driver {
namespace {

// A board's folder as this host writes it: RA's and the text folder.
std::string board_folder(std::string_view name) {
  return platform::host_path_rules().separator == '/'
             ? "/board/" + std::string(name)
             : "C:\\board\\" + std::string(name);
}

// A run on a board in memory whose earlier screen for node 1 stands in
// its text folder; `at_call` is told of each call's path.
[[noreturn]] void run_on_fakes(
    platform::FileProblem useron_problem,
    const std::function<void(const std::string&)>& at_call) {
  const testing::FakeEnvironment environment{{"RA", board_folder("RA")}};
  const radata::SystemFolder folder =
      *radata::locate_system_folder(environment);
  testing::FakeFileSystem files;
  files.files[radata::file_in(environment, folder, "CONFIG.RA").host_path] =
      radata::encode_config(board_folder("TXT"));
  const std::string useron =
      radata::file_in(environment, folder, "USERON.BBS").host_path;
  files.files[useron] = radata::encode_useron({{"John Smith", "Jaws"}});
  if (useron_problem != platform::FileProblem::kOther) {
    files.refused[useron] = useron_problem;
  }
  files.before_call = at_call;
  platform::AnsiConsole console(platform::ConsoleMode::kPlain,
                                [](std::string_view bytes) {
                                  return platform::write_standard_error(bytes);
                                });
  platform::Host host{
      console, console, environment, files, [&files](const std::string& path) {
        platform::BoardFolder board;
        board.folder = platform::open_folder(files, path,
                                             platform::NameMatching::kAnyCase);
        return platform::Expected<platform::BoardFolder, std::string>(
            std::move(board));
      }};
  const std::string_view args[] = {"1", "@abc.de"};
  std::exit(run_program(args, host));
}

// What operator new does where it cannot allocate: it asks the handler.
// Once: the handler's own last steps call the file system again.
void lack_of_memory() {
  static bool met = false;
  if (std::exchange(met, true)) return;
  if (const std::new_handler handler = std::get_new_handler()) handler();
  std::abort();
}

// A run that fails on the board's files and then meets a lack of memory
// as it removes the earlier screen puts the lack down to the step that
// failed.
TEST(Program, ALackOfMemoryAsARunFailsNamesTheStepThatFailed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    run_on_fakes(platform::FileProblem::kPermissionDenied,
                 [](const std::string& path) {
                   if (path.ends_with("NETADDR1.ANS")) lack_of_memory();
                 });
  };
  // Each line by itself: the regular expressions GoogleTest has on
  // Windows match within a line only.
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              "Not enough memory while reading USERON\\.BBS\\.\\.\\.");
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              "Unable to open RA Useron file for reading - USERSON\\.BBS");
}

// Where the board's files were read, the same lack is the next step's.
TEST(Program, ALackOfMemoryOnceTheBoardIsReadIsTheScreensStep) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    run_on_fakes(platform::FileProblem::kOther, [](const std::string& path) {
      if (path.ends_with("NETADDR1.ANS")) lack_of_memory();
    });
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              "Not enough memory while making the screen\\.\\.\\.");
}

}  // namespace
}  // namespace vemo::driver
