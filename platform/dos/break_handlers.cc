#include "platform/dos/break_handlers.h"

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_calls.h"
#include "platform/temporary_files.h"

// Both handlers start in assembly, as DOS calls them with its own DS (and,
// for INT 24h, on its own stack, where only a few of its calls may be
// made). While breaks are held, INT 23h only notes that one came and
// returns with IRET, on which DOS carries on with the call it was in.
asm(R"(
        .text
        .code16
        .globl vemo_break_entry
vemo_break_entry:
        push %ds
        push %ax
        mov %cs:vemo_data_segment, %ax
        mov %ax, %ds
        cmpb $0, vemo_breaks_held
        je 1f
        movb $1, vemo_held_break_came
        pop %ax
        pop %ds
        iret
1:
        pop %ax
        pop %ds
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
volatile std::uint8_t vemo_breaks_held = 0;
volatile std::uint8_t vemo_held_break_came = 0;
}

namespace vemo::platform::dos {
namespace {

Console* console_to_restore = nullptr;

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

void hold_breaks_to_the_end() { vemo_breaks_held = 1; }

bool held_break_came() { return vemo_held_break_came != 0; }

extern "C" [[noreturn]] void vemo_on_break() {
  restore_console_at_exit();
  remove_temporary_file();
  exit_program(1);
}

void install_break_handlers(Console& console) {
  console_to_restore = &console;
  set_vector(0x23, vemo_break_entry);
  set_vector(0x24, vemo_critical_entry);
}

}  // namespace vemo::platform::dos
