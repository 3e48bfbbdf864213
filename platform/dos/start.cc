// Where DOS starts the program: the segments set up, the zeroed data
// cleared, the static constructors run, and main() called with the
// command line and environment as DOS hands them over in the program
// segment prefix (PSP).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos/command_tail.h"
#include "platform/dos/dos_calls.h"
#include "platform/dos/runtime.h"

// DOS enters with CS:IP and SS:SP as the header sets them and DS = ES = the
// PSP. The data segment is SS's; it is kept in the code segment too, where
// an interrupt handler, entered with any DS, finds it.
asm(R"(
        .section .startup, "ax"
        .code16
        .globl _start
_start:
        mov %ss, %dx
        mov %dx, %cs:vemo_data_segment
        mov %es, %bx
        mov %dx, %ds
        mov %dx, %es
        movzwl %sp, %esp
        cld
        mov $__bss_start, %di
        mov $__bss_end, %cx
        sub %di, %cx
        xor %al, %al
        rep stosb
        movzwl %bx, %eax
        calll vemo_start
        movl vemo_argc, %eax
        movl vemo_argv, %edx
        calll main
        calll exit
        .globl vemo_data_segment
vemo_data_segment:
        .word 0
        .code16gcc
        .text
)");

namespace vemo::platform::dos {
namespace {

// Where the PSP keeps what the program needs.
constexpr std::uint16_t kEnvironmentSegment = 0x2C;
constexpr std::uint16_t kCommandTail = 0x80;

}  // namespace

// What main() is called with, by _start: C++ does not let the program call
// main itself.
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
  std::uint16_t at = 0;
  while (at < 0x7FFF && read_far(environment, at) != 0) {
    while (at < 0x7FFF && read_far(environment, at) != 0) ++at;
    ++at;
  }
  ++at;
  std::string program;
  if (read_far_word(environment, at) >= 1) {
    at = static_cast<std::uint16_t>(at + 2);
    // A DOS path: at most 128 bytes.
    for (char c; program.size() < 128 &&
                 (c = static_cast<char>(read_far(environment, at))) != '\0';
         ++at) {
      program.push_back(c);
    }
  }

  std::string tail;
  const std::uint8_t length = read_far(psp, kCommandTail);
  for (std::uint16_t i = 0; i < length && i < 127; ++i) {
    const char c =
        static_cast<char>(read_far(psp, static_cast<std::uint16_t>(0x81 + i)));
    if (c == '\r') break;
    tail.push_back(c);
  }
  // Kept for the whole run, as main()'s arguments are.
  static std::vector<std::string> words;
  static std::vector<char*> argv;
  words = split_command_tail(tail);
  words.insert(words.begin(), std::move(program));
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  vemo_argc = static_cast<int>(words.size());
  vemo_argv = argv.data();
}

}  // namespace vemo::platform::dos
