// Compiled with -fno-tree-loop-distribute-patterns and -fno-builtin: the
// compiler would otherwise turn the loops of memcpy and friends into calls
// of themselves.
#include "platform/dos/runtime.h"

#include <cstdint>
#include <new>
#include <string>

#include "platform/dos/break_handlers.h"
#include "platform/dos/dos_calls.h"

extern "C" {
extern char __heap_start[];
extern char __heap_end[];
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
}

namespace vemo::platform::dos {
namespace {

std::uint16_t environment_segment = 0;

// The values getenv has handed out, each copied once into the data
// segment: the environment stays where DOS put it (up to 32 KiB), and only
// the few variables the program asks for take room here.
struct CopiedValue {
  std::string name;
  std::string value;
  CopiedValue* next;
};
CopiedValue* copied_values = nullptr;
void (*exit_report)() = nullptr;

[[noreturn]] void die(const char* why) {
  restore_console_at_exit();
  constexpr const char kPrefix[] = "\r\nVEMO: ";
  write_file(2, kPrefix, sizeof kPrefix - 1);
  std::uint16_t size = 0;
  while (why[size] != '\0') ++size;
  write_file(2, why, size);
  write_file(2, "\r\n", 2);
  exit_program(1);
}

// The heap: blocks one after the other from __heap_start, each with a
// header giving its size (header included) and whether it is in use. The
// free blocks are also chained in the order they lie, each holding the
// next one's address where its data would go, and a block freed is joined
// at once with the free blocks on either side of it. Allocation takes the
// first free block that fits, splitting off what it does not need, and
// never loses room to a block freed out of order: a block lands where a
// walk of every block from the start, joining free ones on the way, would
// put it, but only the free ones are looked at. A run makes a few hundred
// small blocks, most of them in use while the next is made.
struct Block {
  std::size_t size;
  bool used;
};
constexpr std::size_t kAlign = 4;
constexpr std::size_t kHeader = (sizeof(Block) + kAlign - 1) & ~(kAlign - 1);
// A free block: its header, then, where its data would go, the next free
// block's address. The smallest block has room for it.
struct FreeBlock {
  Block header;
  FreeBlock* next;
};
static_assert(sizeof(FreeBlock) <= kHeader + kAlign);

bool heap_ready = false;
// The lowest free block.
FreeBlock* first_free = nullptr;
std::size_t heap_in_use = 0;
std::size_t most_in_use = 0;

// Whether `block` ends where `next` begins.
bool ends_at(const FreeBlock* block, const FreeBlock* next) {
  return reinterpret_cast<const char*>(block) + block->header.size ==
         reinterpret_cast<const char*>(next);
}

void* allocate(std::size_t bytes) {
  if (!heap_ready) {
    first_free = reinterpret_cast<FreeBlock*>(__heap_start);
    *first_free = {{static_cast<std::size_t>(__heap_end - __heap_start), false},
                   nullptr};
    heap_ready = true;
  }
  if (bytes > 0xFFF0) return nullptr;
  const std::size_t need = kHeader + ((bytes + kAlign - 1) & ~(kAlign - 1));
  for (FreeBlock** link = &first_free; *link != nullptr;
       link = &(*link)->next) {
    FreeBlock* block = *link;
    if (block->header.size < need) continue;
    if (block->header.size - need >= kHeader + kAlign) {
      FreeBlock* rest =
          reinterpret_cast<FreeBlock*>(reinterpret_cast<char*>(block) + need);
      *rest = {{block->header.size - need, false}, block->next};
      block->header.size = need;
      *link = rest;
    } else {
      *link = block->next;
    }
    block->header.used = true;
    heap_in_use += block->header.size;
    if (heap_in_use > most_in_use) most_in_use = heap_in_use;
    return reinterpret_cast<char*>(block) + kHeader;
  }
  return nullptr;
}

void release(void* pointer) {
  if (pointer == nullptr) return;
  FreeBlock* block =
      reinterpret_cast<FreeBlock*>(static_cast<char*>(pointer) - kHeader);
  block->header.used = false;
  heap_in_use -= block->header.size;
  // Its place in the chain: after the last free block below it.
  FreeBlock* previous = nullptr;
  FreeBlock* next = first_free;
  while (next != nullptr && next < block) {
    previous = next;
    next = next->next;
  }
  block->next = next;
  if (next != nullptr && ends_at(block, next)) {
    block->header.size += next->header.size;
    block->next = next->next;
  }
  if (previous == nullptr) {
    first_free = block;
  } else if (ends_at(previous, block)) {
    previous->header.size += block->header.size;
    previous->next = block->next;
  } else {
    previous->next = block;
  }
}

}  // namespace

void run_static_constructors() {
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
}

void set_environment(std::uint16_t segment) { environment_segment = segment; }

std::size_t heap_peak() { return most_in_use; }

void report_at_exit(void (*report)()) { exit_report = report; }

}  // namespace vemo::platform::dos

using vemo::platform::dos::die;

namespace {
std::new_handler installed_new_handler = nullptr;
}  // namespace

// The standard way for a program to say what a lack of memory does.
std::new_handler std::set_new_handler(std::new_handler handler) noexcept {
  const std::new_handler before = installed_new_handler;
  installed_new_handler = handler;
  return before;
}
std::new_handler std::get_new_handler() noexcept {
  return installed_new_handler;
}

void* operator new(std::size_t bytes) {
  while (true) {
    if (void* pointer = vemo::platform::dos::allocate(bytes)) return pointer;
    if (installed_new_handler == nullptr) die("not enough memory");
    installed_new_handler();
  }
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete(void* pointer) noexcept {
  vemo::platform::dos::release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  vemo::platform::dos::release(pointer);
}
void operator delete[](void* pointer) noexcept {
  vemo::platform::dos::release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  vemo::platform::dos::release(pointer);
}

// The C library's functions the program and libstdc++'s headers call,
// declared here rather than through <cstring>, whose C++ overloads of
// memchr would clash with the C one.
extern "C" {
// memcpy and memset stay calls: their two string instructions at each of
// the many copies would take more of the code segment than the calls.
[[gnu::noinline]] void* memcpy(void* to, const void* from, std::size_t size);
void* memmove(void* to, const void* from, std::size_t size);
[[gnu::noinline]] void* memset(void* to, int value, std::size_t size);
int memcmp(const void* a, const void* b, std::size_t size);
void* memchr(const void* bytes, int value, std::size_t size);
std::size_t strlen(const char* text);
int strcmp(const char* a, const char* b);
char* getenv(const char* name);
[[noreturn]] void exit(int status);
[[noreturn]] void abort();
}

// The library's error paths: with no exceptions, each ends the program.
// Each says what kind of fault it was, not the library's own words for
// it (which name its internals, and took 400 bytes of the data): none of
// them can come of what a run reads, as every input is bounded.
namespace std {
void __throw_bad_alloc() { die("not enough memory"); }
void __throw_length_error(const char*) { die("length error"); }
void __throw_logic_error(const char*) { die("logic error"); }
void __throw_out_of_range(const char*) { die("out of range"); }
void __throw_out_of_range_fmt(const char*, ...) { die("out of range"); }
void __throw_invalid_argument(const char*) { die("invalid argument"); }
void __throw_bad_function_call() { die("bad function call"); }
void __throw_bad_optional_access() { die("bad optional access"); }
void __throw_bad_variant_access(const char* what) { die(what); }
void __throw_bad_array_new_length() { die("bad array new length"); }
}  // namespace std

extern "C" {

void* __dso_handle = nullptr;

// Static destructors are not run: the program ends by DOS, which closes
// its files and frees its memory.
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void __cxa_pure_virtual() { die("pure virtual call"); }

void exit(int status) {
  if (vemo::platform::dos::exit_report != nullptr) {
    vemo::platform::dos::exit_report();
  }
  // A Ctrl-C held while the screens were put in place still ends the run
  // as Ctrl-C does, now that they are.
  if (vemo::platform::dos::held_break_came()) status = 1;
  vemo::platform::dos::exit_program(static_cast<std::uint8_t>(status));
}
void abort() { die("abnormal end"); }

// The memory functions use the string instructions (REP MOVSB and the
// like), as DOS runtimes do: the processor steps through the bytes itself,
// where a loop in C takes several instructions for each. The direction
// flag is clear throughout, as the start-up code and the handlers leave
// it; the data, the stack and ES all address the one data segment.
// A 386 moves or stores a doubleword in the time it takes a byte, so the
// bulk goes four bytes a step and only the last few one at a time.
void* memcpy(void* to, const void* from, std::size_t size) {
  void* end = to;
  std::size_t count = size / 4;
  asm volatile("rep movsl" : "+D"(end), "+S"(from), "+c"(count) : : "memory");
  count = size % 4;
  asm volatile("rep movsb" : "+D"(end), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (d <= s || d >= s + size) return memcpy(to, from, size);
  // Overlapping, with the copy after the original: from the end down.
  if (size > 0) {
    d += size - 1;
    s += size - 1;
    asm volatile("std\n\trep movsb\n\tcld"
                 : "+D"(d), "+S"(s), "+c"(size)
                 :
                 : "memory");
  }
  return to;
}

void* memset(void* to, int value, std::size_t size) {
  void* end = to;
  const std::uint32_t four = 0x01010101u * static_cast<std::uint8_t>(value);
  std::size_t count = size / 4;
  asm volatile("rep stosl" : "+D"(end), "+c"(count) : "a"(four) : "memory");
  count = size % 4;
  asm volatile("rep stosb" : "+D"(end), "+c"(count) : "a"(four) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  // Four bytes a step, as far as the first doubleword that differs; that
  // one, or the last few bytes, a byte at a time.
  bool equal = true;
  if (std::size_t count = size / 4; count > 0) {
    asm volatile("repe cmpsl"
                 : "=@ccz"(equal), "+S"(x), "+D"(y), "+c"(count)
                 :
                 : "memory");
    // Both stop one past the doublewords last compared.
    if (!equal) {
      x -= 4;
      y -= 4;
    }
  }
  std::size_t rest = equal ? size % 4 : 4;
  if (rest == 0) return 0;
  asm volatile("repe cmpsb"
               : "=@ccz"(equal), "+S"(x), "+D"(y), "+c"(rest)
               :
               : "memory");
  return equal ? 0 : x[-1] - y[-1];
}

void* memchr(const void* bytes, int value, std::size_t size) {
  if (size == 0) return nullptr;
  const auto* p = static_cast<const unsigned char*>(bytes);
  bool found = false;
  asm volatile("repne scasb"
               : "=@ccz"(found), "+D"(p), "+c"(size)
               : "a"(value)
               : "memory");
  // It stops one past the byte found.
  return found ? const_cast<unsigned char*>(p - 1) : nullptr;
}

std::size_t strlen(const char* text) {
  // Every string lies in the one segment: the count of 65,535 is never
  // reached before its NUL.
  const char* end = text;
  std::size_t count = 0xFFFF;
  asm volatile("repne scasb" : "+D"(end), "+c"(count) : "a"(0) : "memory");
  // It stops one past the NUL.
  return static_cast<std::size_t>(end - text) - 1;
}

int strcmp(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// DOS keeps variable names in capitals (SET makes them so); a name is
// looked up as it is given.
char* getenv(const char* name) {
  using namespace vemo::platform::dos;
  for (CopiedValue* copied = copied_values; copied != nullptr;
       copied = copied->next) {
    if (copied->name == name) return copied->value.data();
  }
  // Each NAME=value string in turn, compared where it stands; the block
  // ends at an empty string, and never runs past 32 KiB.
  const std::size_t length = strlen(name);
  constexpr std::uint16_t kMostBytes = 0x8000;
  std::uint16_t at = 0;
  while (at < kMostBytes && read_far(environment_segment, at) != 0) {
    // The name is compared up to its first difference, which may be the
    // string's NUL: no further.
    std::uint16_t end = at;
    std::size_t matched = 0;
    while (matched < length &&
           read_far(environment_segment, end) == name[matched]) {
      ++matched;
      ++end;
    }
    if (matched == length && read_far(environment_segment, end) == '=') {
      ++end;
      std::string value(
          far_string_end(environment_segment, end, kMostBytes) - end, '\0');
      copy_far(environment_segment, end, value.data(),
               static_cast<std::uint16_t>(value.size()));
      copied_values = new CopiedValue{name, std::move(value), copied_values};
      return copied_values->value.data();
    }
    at = static_cast<std::uint16_t>(
        far_string_end(environment_segment, end, kMostBytes) + 1);
  }
  return nullptr;
}

}  // extern "C"
