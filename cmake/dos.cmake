# Cross-building VEMO.EXE for DOS with the host's own g++: -m16 makes code
# for a 386 or later running in real mode (32-bit instructions behind size
# prefixes, every address below 64 KiB), which the linker script in
# platform/dos/ lays out as a small-model MZ program. g++-multilib gives
# the 32-bit headers; nothing of the C or C++ runtime is linked, as
# platform/dos/ brings the little of it the program needs.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
# The compiler cannot link a test program without that runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(VEMO_DOS ON)

# No instruction past the 386 (no cmov, no x87, no endbr32), no exceptions
# or RTTI (there is no unwinder), and small code: arguments in registers,
# a 4-byte stack alignment, unused functions dropped at link time, and the
# whole program optimised as one at link time (-flto), which leaves out
# what no caller needs and merges what the layers repeat: a sixth of the
# code. The stack is small (program.ld): no function may take more than
# 2 KiB of it. A block the compiler copies or fills inline (a struct, an
# array) goes four bytes a step: a 386 moves a doubleword in the time of a
# byte, and the default for small code, a byte a step, took 1,017 steps to
# copy the screen's templates. -Oz keeps a frame pointer in most
# functions; without one a run takes 2,700 fewer instructions (8%) in code
# 850 bytes smaller, and EBP is one more register to hold a value.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -mtune=i386 -mgeneral-regs-only \
-mstringop-strategy=rep_4byte -fomit-frame-pointer \
-fcf-protection=none -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables \
-fno-threadsafe-statics -fno-stack-protector -fno-pic -mregparm=3 \
-mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections \
-Werror=stack-usage=2048 -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-flto -flto-partition=one -m16 -nostdlib \
-static -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments \
-Wl,-z,noexecstack")
# For bench/dos_profile.sh: every function keeps its frame pointer, so that
# the profile can follow the calls under way along the stack.
if(VEMO_DOS_FRAME_POINTERS)
  string(APPEND CMAKE_CXX_FLAGS_INIT " -fno-omit-frame-pointer")
endif()
# The smallest code GCC makes (the preset builds MinSizeRel), compiled and
# linked so: the one 64 KiB code segment is the limit that matters.
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING
  "Flags for the MinSizeRel build of VEMO.EXE")
