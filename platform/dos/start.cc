// What the start-up code (entry.cc) calls before main(): the static
// constructors run, and main()'s arguments taken from the command line and
// environment as DOS hands them over in the program segment prefix (PSP).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/dos/command_tail.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/runtime.h"

namespace vemo::platform::dos {
namespace {

// Where the PSP keeps what the program needs.
constexpr std::uint16_t kEnvironmentSegment = 0x2C;
constexpr std::uint16_t kCommandTail = 0x80;

}  // namespace

// What main() is called with, by _start (entry.cc): C++ does not let the
// program call main itself.
extern "C" {
int vemo_argc = 0;
char** vemo_argv = nullptr;
}

// The arguments and the environment, from the PSP `psp`.
extern "C" void vemo_start(std::uint16_t psp) {
  run_static_constructors();
  const std::uint16_t environment = read_far_word(psp, kEnvironmentSegment);
  // The environment block, which stays where it is: NAME=value strings, an
  // empty one, a count, and the program's own path (DOS 3 and later).
  set_environment(environment);
  constexpr std::uint16_t kEnd = 0x7FFF;
  std::uint16_t at = 0;
  while (at < kEnd && read_far(environment, at) != 0) {
    at = static_cast<std::uint16_t>(far_string_end(environment, at, kEnd) + 1);
  }
  ++at;
  // Kept for the whole run, as main()'s arguments are: the program's own
  // path (a DOS path, at most 128 bytes), then the words of the tail.
  static char program[129];
  if (at < kEnd && read_far_word(environment, at) >= 1) {
    at = static_cast<std::uint16_t>(at + 2);
    const auto end = static_cast<std::uint16_t>(at + 128);
    copy_far(
        environment, at, program,
        static_cast<std::uint16_t>(far_string_end(environment, at, end) - at));
  }
  // Up to 127 bytes, ended by a CR.
  char tail[127];
  const std::uint8_t size =
      std::min<std::uint8_t>(read_far(psp, kCommandTail), 127);
  copy_far(psp, kCommandTail + 1, tail, size);
  const std::string_view given(tail, size);
  static char words[sizeof tail + 1];
  const std::size_t count =
      split_command_tail(given.substr(0, given.find('\r')), words);
  static char* argv[1 + kMostTailWords + 1];
  argv[0] = program;
  char* word = words;
  for (std::size_t i = 1; i <= count; ++i) {
    argv[i] = word;
    word += std::strlen(word) + 1;
  }
  vemo_argc = static_cast<int>(count + 1);
  vemo_argv = argv;
}

}  // namespace vemo::platform::dos
