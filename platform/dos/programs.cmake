# The DOS programs, from the toolchain of cmake/dos.cmake: each linked by
# program.ld into an ELF file (kept for objdump), then copied out as the
# MZ program DOS runs, under an 8.3 name.

# What every DOS program needs beside its main(): the start-up code, the
# runtime, the screen through the BIOS and DOS's interrupts.
add_library(vemo_dos_runtime OBJECT
  platform/dos/bios_console.cc
  platform/dos/break_handlers.cc
  platform/dos/dos_calls.cc
  platform/dos/dos_host.cc
  platform/dos/entry.cc
  platform/dos/runtime.cc
  platform/dos/start.cc
  platform/dos/text_output.cc
)
target_link_libraries(vemo_dos_runtime PUBLIC vemo_core)
# The compiler would turn the loops of memcpy and the like into calls of
# themselves.
set_source_files_properties(platform/dos/runtime.cc PROPERTIES
  COMPILE_OPTIONS "-fno-builtin;-fno-tree-loop-distribute-patterns")
# The start-up code, the Ctrl-C handler and the tests' INT 21h hook call
# C++ from assembly, which the link-time optimiser does not see into: it
# would drop what they call.
set_source_files_properties(platform/dos/entry.cc
  platform/dos/break_handlers.cc tests/dos/hook21.cc
  PROPERTIES COMPILE_OPTIONS "-fno-lto")
# The loops a run goes through byte by byte are compiled for speed rather
# than size: at -Oz each string_view call or helper of theirs stays a
# call. The colour file's lines (a third less time for a large file, for
# 270 bytes of code), a caller's name and handle made an address, and the
# Pascal strings of the board's records (bench/dos_trace.sh: 1,200 fewer
# instructions a run, and 96 bytes less code, as the loops inline what
# they call); and the run's own steps in driver/program.cc, where the
# board, its folders and the screen's outcome are moved from step to step
# (780 fewer, for 880 bytes).
set_source_files_properties(screen/colour_file.cc screen/address_text.cc
  radata/ra_records.cc driver/program.cc
  TARGET_DIRECTORY vemo_core PROPERTIES COMPILE_OPTIONS "-O2")

set(VEMO_DOS_LINKER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/platform/dos/program.ld)
find_program(VEMO_OBJCOPY objcopy REQUIRED)

# vemo_dos_program(TARGET NAME SOURCES...): NAME.EXE in the build folder.
function(vemo_dos_program target name)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE vemo_dos_runtime vemo_core)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .ELF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LINK_DEPENDS ${VEMO_DOS_LINKER_SCRIPT})
  target_link_options(${target} PRIVATE -Wl,-T,${VEMO_DOS_LINKER_SCRIPT}
    -Wl,-Map,${CMAKE_BINARY_DIR}/${name}.MAP)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VEMO_OBJCOPY} -O binary $<TARGET_FILE:${target}>
      ${CMAKE_BINARY_DIR}/${name}.EXE
    VERBATIM)
endfunction()

vemo_dos_program(vemo_dos VEMO driver/main.cc)

# VEMOMEM.EXE: VEMO.EXE that also reports the stack and heap its run used
# (bench/dos_runs.sh).
vemo_dos_program(vemo_dos_memory VEMOMEM driver/main.cc
  platform/dos/memory_report.cc)
set_source_files_properties(platform/dos/memory_report.cc PROPERTIES
  COMPILE_OPTIONS "-fno-builtin;-fno-tree-loop-distribute-patterns")

# VEMOLOW.EXE: VEMO.EXE with too small a heap for the longest caller's
# screen, so that the tests see how a run that runs out of memory ends.
vemo_dos_program(vemo_dos_low_memory VEMOLOW driver/main.cc)
# Before the linker script, which asks whether it is defined.
target_link_options(vemo_dos_low_memory BEFORE PRIVATE
  -Wl,--defsym=VEMO_HEAP_SIZE=6144)

# SCRDUMP.EXE: the screen's cells for the tests, which run on the host.
vemo_dos_program(vemo_dos_screen_dump SCRDUMP tests/dos/screen_dump.cc)
# HOOK21.EXE: runs a program with an INT 21h hook in front of DOS that
# logs its file calls and fails, interrupts or upsets the one it is told
# to, for the tests.
vemo_dos_program(vemo_dos_hook HOOK21 tests/dos/hook21.cc)
# RTCHECK.EXE: the runtime's memcpy and the like against a loop over the
# bytes, for the tests; each call made as written, not as the compiler
# would inline it.
vemo_dos_program(vemo_dos_runtime_check RTCHECK tests/dos/runtime_check.cc)
set_source_files_properties(tests/dos/runtime_check.cc PROPERTIES
  COMPILE_OPTIONS "-fno-builtin")
# NOTHING.EXE, a program that only exits, and FLOOR.EXE, which makes the
# DOS calls of a run and no more: what bench/dos_runs.sh measures VEMO.EXE
# against.
vemo_dos_program(vemo_dos_nothing NOTHING bench/dos/nothing.cc)
vemo_dos_program(vemo_dos_floor FLOOR bench/dos/file_floor.cc)

# The zip for DOS, as a board's file area holds programs: an 8.3 name with
# the version without its dots (VEMO100.ZIP), and at its top VEMO.EXE,
# the sample colour file, a README.TXT and the FILE_ID.DIZ a file area
# reads its description from, the text files with DOS's CR LF line ends
# for DOS's editors. `cmake --build build-dos --target dos_zip` makes it.
#
# README.TXT and FILE_ID.DIZ carry the figures of the VEMO.EXE built, which
# figures.cmake reads off it as it is linked; that step also prints them,
# with the room left in the code's budget, and fails the build past it.
# The budget, 56 KiB, leaves 8 KiB of the 64 KiB segment for what comes
# next, and room for VEMOMEM.EXE's report, which must link too.
set(VEMO_DOS_CODE_BUDGET 57344 CACHE STRING
  "Bytes of code VEMO.EXE may have")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/README.TXT ${CMAKE_BINARY_DIR}/FILE_ID.DIZ
    ${CMAKE_BINARY_DIR}/VEMO.FIGURES
  COMMAND ${CMAKE_COMMAND} -D EXE=${CMAKE_BINARY_DIR}/VEMO.EXE
    -D MAP=${CMAKE_BINARY_DIR}/VEMO.MAP -D SOURCE=${CMAKE_CURRENT_SOURCE_DIR}
    -D BINARY=${CMAKE_BINARY_DIR} -D PROJECT_VERSION=${PROJECT_VERSION}
    -D BUDGET=${VEMO_DOS_CODE_BUDGET}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/dos/figures.cmake
  DEPENDS vemo_dos ${CMAKE_CURRENT_SOURCE_DIR}/platform/dos/figures.cmake
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/dos/README.TXT
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/dos/FILE_ID.DIZ
  VERBATIM)
add_custom_target(dos_figures ALL DEPENDS ${CMAKE_BINARY_DIR}/README.TXT
  ${CMAKE_BINARY_DIR}/FILE_ID.DIZ ${CMAKE_BINARY_DIR}/VEMO.FIGURES)
configure_file(sample/c/RA/VEMO.COL VEMO.COL @ONLY NEWLINE_STYLE CRLF)
set(VEMO_DOS_ZIP
  VEMO${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH}.ZIP)
set(VEMO_DOS_ZIP_FILES VEMO.EXE VEMO.COL README.TXT FILE_ID.DIZ)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${VEMO_DOS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${VEMO_DOS_ZIP}
  # One date for every file, so that the same sources make the same zip.
  COMMAND ${CMAKE_COMMAND} -E tar cf ${VEMO_DOS_ZIP} --format=zip
    --mtime=2026-01-01 ${VEMO_DOS_ZIP_FILES}
  DEPENDS vemo_dos ${CMAKE_BINARY_DIR}/README.TXT ${CMAKE_BINARY_DIR}/FILE_ID.DIZ
    ${CMAKE_BINARY_DIR}/VEMO.COL
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
add_custom_target(dos_zip DEPENDS ${CMAKE_BINARY_DIR}/${VEMO_DOS_ZIP})
