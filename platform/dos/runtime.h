// The little of a C and C++ runtime the DOS build needs, written here as
// no DOS runtime for this compiler exists: memory and string functions,
// getenv over the environment DOS gave, a heap in the data segment,
// operator new and delete, and the library's error paths, which end the
// program with a message.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo::platform::dos {

void run_static_constructors();
// Where the environment block DOS gave the program starts: NAME=value
// strings, each ended by a NUL, and an empty one after the last, at
// offset 0 of `segment`. getenv reads it there, in place.
void set_environment(std::uint16_t segment);
// The most bytes the heap held at once, for the README's memory figures.
std::size_t heap_peak();
// Has `report` called as the program ends by exit() or by returning from
// main(): for a build that measures its memory (memory_report.cc).
void report_at_exit(void (*report)());

}  // namespace vemo::platform::dos
