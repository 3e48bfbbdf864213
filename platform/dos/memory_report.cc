// Linked into VEMOMEM.EXE only: VEMO.EXE that also says, as it ends, how
// much of its stack and heap the run used, for the benchmark. The stack
// below the start-up code is filled with a pattern before main() runs;
// the bytes still holding it at the end were never reached. The figures
// go to standard output after the program's own line break.
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_calls.h"
#include "platform/dos/runtime.h"

extern "C" {
extern char __heap_start[];
extern char __heap_end[];
extern char __stack_top[];
}

namespace vemo::platform::dos {
namespace {

constexpr unsigned char kUntouched = 0xA5;
// Left alone below the stack pointer of the frame that fills, which the
// loop itself may use.
constexpr std::size_t kMargin = 64;

// `number` in decimal at `to`; returns the end.
char* put_number(char* to, std::size_t number) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) *to++ = digits[--count];
  return to;
}

char* put_text(char* to, const char* text) {
  while (*text != '\0') *to++ = *text++;
  return to;
}

void report() {
  std::size_t untouched = 0;
  while (__heap_end + untouched < __stack_top &&
         static_cast<unsigned char>(__heap_end[untouched]) == kUntouched) {
    ++untouched;
  }
  const auto stack_size = static_cast<std::size_t>(__stack_top - __heap_end);
  const auto heap_size = static_cast<std::size_t>(__heap_end - __heap_start);
  char line[96];
  char* end = put_text(line, "stack ");
  end = put_number(end, stack_size - untouched);
  end = put_text(end, " of ");
  end = put_number(end, stack_size);
  end = put_text(end, " bytes, heap ");
  end = put_number(end, heap_peak());
  end = put_text(end, " of ");
  end = put_number(end, heap_size);
  end = put_text(end, " bytes\r\n");
  write_file(1, line, static_cast<std::uint16_t>(end - line));
}

// Run with the static constructors, before main().
struct FillStack {
  FillStack() {
    std::uintptr_t stack_pointer = 0;
    asm volatile("movl %%esp, %0" : "=r"(stack_pointer));
    char* const below = reinterpret_cast<char*>(stack_pointer - kMargin);
    for (char* at = __heap_end; at < below; ++at) {
      *at = static_cast<char>(kUntouched);
    }
    report_at_exit(report);
  }
} fill_stack;

}  // namespace
}  // namespace vemo::platform::dos
