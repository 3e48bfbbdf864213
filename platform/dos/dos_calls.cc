#include "platform/dos/dos_calls.h"

namespace vemo::platform::dos {

extern "C" {
volatile std::int16_t vemo_critical_error = -1;
}

DosResult int21(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                const void* dx, const void* di) {
  vemo_critical_error = -1;
  // Full registers, as the code around expects their upper halves kept;
  // DOS itself works on the lower ones.
  std::uint32_t a = ax, b = bx, c = cx;
  std::uint32_t d = reinterpret_cast<std::uintptr_t>(dx);
  std::uint32_t i = reinterpret_cast<std::uintptr_t>(di);
  bool carry = false;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(a), "+b"(b), "+c"(c), "+d"(d), "+D"(i)
               :
               : "memory", "cc");
  DosResult result;
  result.ax = static_cast<std::uint16_t>(a);
  result.cx = static_cast<std::uint16_t>(c);
  result.dx = static_cast<std::uint16_t>(d);
  if (carry) {
    result.error = result.ax;
    // A failed critical error: DOS's code for it is the handler's plus 19.
    if (result.error == kFailOnCriticalError && vemo_critical_error >= 0) {
      result.error = static_cast<std::uint16_t>(19 + vemo_critical_error);
    }
  }
  return result;
}

DosResult open_file(const char* path) { return int21(0x3D40, 0, 0, path); }

DosResult read_file(std::uint16_t handle, void* buffer, std::uint16_t size) {
  return int21(0x3F00, handle, size, buffer);
}

DosResult write_file(std::uint16_t handle, const void* bytes,
                     std::uint16_t size) {
  return int21(0x4000, handle, size, bytes);
}

DosResult close_file(std::uint16_t handle) { return int21(0x3E00, handle); }

DosResult commit_file(std::uint16_t handle) { return int21(0x6800, handle); }

DosResult create_new_file(const char* path) {
  return int21(0x5B00, 0, 0, path);
}

DosResult rename_file(const char* from, const char* to) {
  return int21(0x5600, 0, 0, from, to);
}

DosResult delete_file(const char* path) { return int21(0x4100, 0, 0, path); }

DosResult file_attributes(const char* path) {
  return int21(0x4300, 0, 0, path);
}

DosResult set_file_attributes(const char* path, std::uint16_t attributes) {
  return int21(0x4301, 0, attributes, path);
}

DosResult device_information(std::uint16_t handle) {
  return int21(0x4400, handle);
}

// "Is the drive remote?" (AX=4409h) asks DOS's own tables, not the disk,
// and fails with "invalid drive" for a drive there is not.
bool drive_exists(int drive) {
  return int21(0x4409, static_cast<std::uint16_t>(drive)).error !=
         kInvalidDrive;
}

void exit_program(std::uint8_t status) {
  asm volatile("int $0x21" : : "a"(0x4C00 | status) : "memory");
  __builtin_unreachable();
}

void wait_ticks(std::uint16_t ticks) {
  // The BIOS keeps its tick count at 0040:006Ch.
  const auto now = [] { return read_far_word(0x40, 0x6C); };
  const std::uint16_t start = now();
  while (static_cast<std::uint16_t>(now() - start) < ticks) {
  }
}

std::uint8_t read_far(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
  return value;
}

std::uint16_t read_far_word(std::uint16_t segment, std::uint16_t offset) {
  return static_cast<std::uint16_t>(
      read_far(segment, offset) |
      (read_far(segment, static_cast<std::uint16_t>(offset + 1)) << 8));
}

// Both with the string instructions, which step through the bytes without
// a call for each, as read_far takes: the environment and the command
// tail were most of the start-up's time.
std::uint16_t far_string_end(std::uint16_t segment, std::uint16_t offset,
                             std::uint16_t limit) {
  if (offset >= limit) return limit;
  std::uint32_t at = offset;
  std::uint32_t count = limit - offset;
  bool found = false;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "repne scasb\n\t"
      "popw %%es"
      : "=@ccz"(found), "+D"(at), "+c"(count)
      : "a"(0), "r"(segment)
      : "memory");
  // It stops one past the NUL found.
  return found ? static_cast<std::uint16_t>(at - 1) : limit;
}

void copy_far(std::uint16_t segment, std::uint16_t offset, void* to,
              std::uint16_t size) {
  std::uint32_t from = offset;
  std::uint32_t count = size;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+D"(to), "+S"(from), "+c"(count)
      : "r"(segment)
      : "memory");
}

}  // namespace vemo::platform::dos
