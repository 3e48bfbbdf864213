// RTCHECK.EXE: the DOS runtime's memory and string functions against a
// plain loop over the bytes, for every size up to a few doublewords and
// every alignment of the bytes on either side, as the copies of a run's
// strings come in all of them. Says the first function that differs on
// standard output and ends with ERRORLEVEL 1; ERRORLEVEL 0 when all agree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/dos/dos_calls.h"

namespace {

constexpr std::size_t kBuffer = 64;
constexpr std::size_t kMostSize = 41;
constexpr std::size_t kOffsets = 4;

unsigned char source[kBuffer];
unsigned char target[kBuffer];
unsigned char expected[kBuffer];

// `target` and `expected` alike, every byte a value that no copy brings.
void refill() {
  for (std::size_t i = 0; i < kBuffer; ++i) {
    source[i] = static_cast<unsigned char>(i * 7 + 1);
    target[i] = expected[i] = 0xEE;
  }
}

bool agree() {
  for (std::size_t i = 0; i < kBuffer; ++i) {
    if (target[i] != expected[i]) return false;
  }
  return true;
}

bool memcpy_agrees(std::size_t size, std::size_t from, std::size_t to) {
  refill();
  for (std::size_t i = 0; i < size; ++i) expected[to + i] = source[from + i];
  return std::memcpy(target + to, source + from, size) == target + to &&
         agree();
}

bool memset_agrees(std::size_t size, std::size_t to) {
  refill();
  for (std::size_t i = 0; i < size; ++i) expected[to + i] = 0xA5;
  // Only the low byte of the value is stored.
  return std::memset(target + to, 0x1A5, size) == target + to && agree();
}

// Within the one buffer, `shift` bytes up (positive) or down.
bool memmove_agrees(std::size_t size, std::size_t at, int shift) {
  refill();
  for (std::size_t i = 0; i < kBuffer; ++i) target[i] = expected[i] = source[i];
  unsigned char* const to = target + at + shift;
  for (std::size_t i = 0; i < size; ++i)
    expected[at + shift + i] = source[at + i];
  return std::memmove(to, target + at, size) == to && agree();
}

// The sign of the first byte that differs, or 0.
int sign(int difference) { return (difference > 0) - (difference < 0); }

// Equal bytes, then each byte in turn made greater and smaller.
bool memcmp_agrees(std::size_t size, std::size_t from, std::size_t to) {
  refill();
  for (std::size_t i = 0; i < size; ++i) target[to + i] = source[from + i];
  if (std::memcmp(source + from, target + to, size) != 0) return false;
  for (std::size_t i = 0; i < size; ++i) {
    for (const int step : {1, -1}) {
      target[to + i] = static_cast<unsigned char>(source[from + i] + step);
      const int expected_sign = source[from + i] < target[to + i] ? -1 : 1;
      if (sign(std::memcmp(source + from, target + to, size)) !=
          expected_sign) {
        return false;
      }
    }
    target[to + i] = source[from + i];
  }
  return true;
}

bool strlen_agrees(std::size_t size, std::size_t at) {
  refill();
  for (std::size_t i = 0; i < size; ++i) target[at + i] = 'x';
  target[at + size] = '\0';
  return std::strlen(reinterpret_cast<const char*>(target + at)) == size;
}

const char* first_disagreement() {
  for (std::size_t size = 0; size < kMostSize; ++size) {
    for (std::size_t from = 0; from < kOffsets; ++from) {
      if (!memset_agrees(size, from)) return "memset\r\n";
      if (!strlen_agrees(size, from)) return "strlen\r\n";
      for (std::size_t to = 0; to < kOffsets; ++to) {
        if (!memcpy_agrees(size, from, to)) return "memcpy\r\n";
        if (!memcmp_agrees(size, from, to)) return "memcmp\r\n";
      }
      for (const int shift : {-5, -1, 1, 5}) {
        if (!memmove_agrees(size, from + 8, shift)) return "memmove\r\n";
      }
    }
  }
  return nullptr;
}

}  // namespace

int main() {
  const char* const differs = first_disagreement();
  if (differs == nullptr) return 0;
  vemo::platform::dos::write_file(
      1, differs, static_cast<std::uint16_t>(std::strlen(differs)));
  return 1;
}
