/* A small-model DOS program in MZ format, written by the linker itself:
   the 32-byte header, then the code (one segment of at most 64 KiB,
   starting at offset 0), then the initialised data, with the zeroed data,
   the heap and the stack after it in memory (one more segment of at most
   64 KiB, which DS, ES and SS all address). Nothing needs relocating, so
   the header holds no relocation table: DOS sets CS and SS from the
   header's segment numbers, and the start-up code sets DS and ES from
   SS. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

/* The heap holds the arguments, the board's decoded files, the colour
   file's 4 KiB read buffer while it is read, the screen and its plain
   text with a copy of each as it is written (to be read back), the notes,
   and 1 KiB kept back for a failure's last steps. None of it grows past a
   bound: a command tail is at most 126 bytes, a caller's name and handle
   35 each, and only ten invalid colour lines are kept. The worst the DOS
   tests build (the longest name and handle, /ASC, a full tail of
   one-letter arguments, twenty box lines valid and twenty not, each named
   with its reason) takes 10.3 KiB, a usual run 5.6 KiB; 12 KiB leaves
   1.7 KiB spare.
   The stack holds the calls, the deepest of which reach 4 KiB with a
   30 KB environment; 5.5 KiB leaves 1.5 KiB spare. The figures come from
   VEMOMEM.EXE (tests/dos_end_to_end_test.cc, bench/dos_runs.sh).
   VEMOLOW.EXE, for the tests, is linked with --defsym=VEMO_HEAP_SIZE=6144
   before this script. */
HEAP_SIZE = DEFINED(VEMO_HEAP_SIZE) ? VEMO_HEAP_SIZE : 12288;
STACK_SIZE = DEFINED(STACK_SIZE) ? STACK_SIZE : 5632;

SECTIONS {
  .header 0 : AT(0) {
    SHORT(0x5A4D)                       /* "MZ" */
    SHORT(__image_size % 512)           /* bytes in the last 512-byte page */
    SHORT((__image_size + 511) / 512)   /* pages in the file */
    SHORT(0)                            /* relocations */
    SHORT(2)                            /* header size in paragraphs */
    SHORT(__memory_paragraphs)          /* memory needed past the image */
    SHORT(__memory_paragraphs)          /* and no more than that */
    SHORT(__code_paragraphs)            /* SS, from the image's start */
    SHORT(__stack_top)                  /* SP */
    SHORT(0)                            /* checksum, unused */
    SHORT(_start)                       /* IP */
    SHORT(0)                            /* CS, from the image's start */
    SHORT(0x1C)                         /* where relocations would be */
    SHORT(0)                            /* overlay number */
    . = 32;
  }

  .text 0 : AT(32) {
    *(.startup)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paragraphs = SIZEOF(.text) / 16;
  ASSERT(SIZEOF(.text) <= 65536, "the code does not fit its 64 KiB segment")

  .data 0 : AT(32 + SIZEOF(.text)) {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    . = ALIGN(16);
  }
  __image_size = 32 + SIZEOF(.text) + SIZEOF(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
    . = ALIGN(16);
    __heap_start = .;
    . += HEAP_SIZE;
    __heap_end = .;
    . += STACK_SIZE;
    __stack_top = .;
  }
  /* Everything past the loaded data, up to the stack's top: the zeroed
     data may start past the end of the loaded data (the linker aligns it
     as its contents ask), and every byte up to the stack's top must be
     in the memory DOS gives, or the first pushes land on the DOS memory
     block after it. */
  __memory_paragraphs = (__stack_top - SIZEOF(.data) + 15) / 16;
  ASSERT(SIZEOF(.data) + __memory_paragraphs * 16 >= __stack_top,
         "DOS would give less memory than the stack's top needs")
  ASSERT(__stack_top <= 65534, "data, heap and stack do not fit 64 KiB")

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    *(.fini_array .fini_array.*) *(.gnu.*)
  }
}
