// Where DOS starts the program: the segments set up, the zeroed data
// cleared, then vemo_start (start.cc) and main() called, and exit() with
// what main() returns. Built without link-time optimisation, which does
// not see into assembly: this file's calls keep what they call.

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
