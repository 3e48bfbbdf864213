// vemo's heap. A run of vemo makes some sixty small allocations (paths,
// status lines, the screen) and ends within a millisecond; the C library's
// allocator, made for programs that run long, cost more than the rest of
// the run's own work. So the one-shot program takes its memory from one
// static block, each allocation after the one before, and gives back only
// the last one (what std::pmr::monotonic_buffer_resource does, but under
// the global operator new, which a program may replace, so that every
// std::string and std::vector of the run uses it). What does not fit goes
// to malloc as before. vemo-watch, which runs for months, and the builds
// under the sanitizers, which must see every allocation, keep the C
// library's allocator.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Far more than a run needs (some 20 KiB); the pages it does not touch
// cost nothing.
constexpr std::size_t kArenaBytes = 256 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

alignas(kAlign) unsigned char arena[kArenaBytes];
std::size_t used = 0;
// Where the block handed out last starts, so that it can be given back.
std::size_t last = kArenaBytes;

bool in_arena(const void* pointer) {
  const auto* byte = static_cast<const unsigned char*>(pointer);
  return byte >= arena && byte < arena + kArenaBytes;
}

}  // namespace

void* operator new(std::size_t size) {
  const std::size_t need =
      ((size == 0 ? 1 : size) + kAlign - 1) & ~(kAlign - 1);
  if (size <= kArenaBytes && need <= kArenaBytes - used) {
    last = used;
    used += need;
    return arena + last;
  }
  if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}

namespace {

inline void give_back(void* pointer) {
  if (!in_arena(pointer)) {
    std::free(pointer);
    return;
  }
  if (static_cast<unsigned char*>(pointer) == arena + last) {
    used = last;
    last = kArenaBytes;
  }
}

}  // namespace

void operator delete(void* pointer) noexcept { give_back(pointer); }

void operator delete(void* pointer, std::size_t) noexcept {
  give_back(pointer);
}
