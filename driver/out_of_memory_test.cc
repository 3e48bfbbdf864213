#include "driver/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "platform/ansi_console.h"
#include "platform/standard_streams.h"

namespace vemo::driver {
namespace {

// Kept where the compiler must store it, so that the allocation is made.
char* volatile allocated = nullptr;

// An allocation no machine can give, as a run would meet a lack of memory
// at any allocation.
void allocate_too_much() {
  volatile std::size_t bytes = std::numeric_limits<std::size_t>::max() / 2;
  allocated = new char[bytes];
}

// AddressSanitizer's own allocator ends the process itself on such a
// request, before the C++ new handler is asked.
#if defined(__SANITIZE_ADDRESS__)
#define VEMO_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMO_OWN_ALLOCATOR 0
#endif
#endif
#ifndef VEMO_OWN_ALLOCATOR
#define VEMO_OWN_ALLOCATOR 1
#endif

TEST(OutOfMemory, EndsWithTheStepsLineAndFixedMessage) {
  if (!VEMO_OWN_ALLOCATOR) {
    GTEST_SKIP() << "AddressSanitizer's allocator answers a lack of memory "
                    "itself";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run_out = [] {
    platform::AnsiConsole console(
        platform::ConsoleMode::kPlain, [](std::string_view bytes) {
          return platform::write_standard_error(bytes);
        });
    fail_when_out_of_memory(console);
    at_step(Fatal::kUseronUnreadable, "reading USERON.BBS");
    allocate_too_much();
  };
  // Each line by itself: the regular expressions GoogleTest has on
  // Windows match within a line only.
  EXPECT_EXIT(run_out(), ::testing::ExitedWithCode(1),
              "Not enough memory while reading USERON\\.BBS\\.\\.\\.");
  EXPECT_EXIT(run_out(), ::testing::ExitedWithCode(1),
              "Unable to open RA Useron file for reading - USERSON\\.BBS");
}

}  // namespace
}  // namespace vemo::driver
