#include "platform/dos/break_handlers.h"

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_calls.h"
#include "platform/temporary_files.h"

// Both handlers start in assembly, as DOS calls them with its own DS (and,
// for INT 24h, on its own stack, where only a few of its calls may be
// made).
asm(R"(
        .text
        .code16
        .globl vemo_break_entry
vemo_break_entry:
        cli
        mov %cs:vemo_data_segment, %ax
        mov %ax, %ss
        movl $__stack_top, %esp
        mov %ax, %ds
        mov %ax, %es
        sti
        cld
        calll vemo_on_break

        .globl vemo_critical_entry
vemo_critical_entry:
        push %ds
        push %ax
        mov %cs:vemo_data_segment, %ax
        mov %ax, %ds
        mov %di, %ax
        xor %ah, %ah
        mov %ax, vemo_critical_error
        pop %ax
        pop %ds
        mov $3, %al
        iret
        .code16gcc
)");

extern "C" {
void vemo_break_entry();
void vemo_critical_entry();
}

namespace vemo::platform::dos {
namespace {

Console* console_to_restore = nullptr;

// DOS paths are at most 128 bytes; fixed buffers, as the handler may not
// use the heap.
char undo_from[130];
char undo_to[130];
volatile bool undo_pending = false;

void copy_path(char* to, const char* from) {
  std::size_t i = 0;
  for (; from[i] != '\0' && i + 1 < sizeof undo_from; ++i) to[i] = from[i];
  to[i] = '\0';
}

// Sets interrupt vector `number` to `handler`, in the code segment.
void set_vector(std::uint8_t number, void (*handler)()) {
  const auto offset =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handler));
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%cs\n\t"
      "popw %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(0x2500 | number), "d"(offset)
      : "memory", "cc");
}

}  // namespace

void restore_console_at_exit() {
  if (console_to_restore != nullptr) console_to_restore->restore_cursor();
}

void undo_on_break(const char* aside, const char* screen) {
  undo_pending = false;
  copy_path(undo_from, aside);
  copy_path(undo_to, screen);
  undo_pending = true;
}

void nothing_to_undo_on_break() { undo_pending = false; }

extern "C" [[noreturn]] void vemo_on_break() {
  restore_console_at_exit();
  remove_temporary_file();
  if (undo_pending) rename_file(undo_from, undo_to);
  exit_program(1);
}

void install_break_handlers(Console& console) {
  console_to_restore = &console;
  set_vector(0x23, vemo_break_entry);
  set_vector(0x24, vemo_critical_entry);
}

}  // namespace vemo::platform::dos
