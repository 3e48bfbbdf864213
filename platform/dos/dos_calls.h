// The DOS and BIOS services the DOS build uses, each one software
// interrupt in inline assembly. The program runs in real mode with every
// pointer an offset in its one data segment (DS = ES = SS), which is what
// DOS expects of DS:DX and ES:DI.
#pragma once

#include <cstdint>

namespace vemo::platform::dos {

// What a DOS call gives back: the registers that carry results, and the
// DOS error code (0 when the call succeeded).
struct DosResult {
  std::uint16_t ax = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t error = 0;

  explicit operator bool() const { return error == 0; }
};

// DOS's error codes the program words itself (INT 21h, AH=59h's list).
inline constexpr std::uint16_t kFileNotFound = 2;
inline constexpr std::uint16_t kPathNotFound = 3;
inline constexpr std::uint16_t kAccessDenied = 5;
inline constexpr std::uint16_t kInvalidFunction = 1;
inline constexpr std::uint16_t kInvalidDrive = 15;
inline constexpr std::uint16_t kWriteProtected = 19;
inline constexpr std::uint16_t kSharingViolation = 32;
inline constexpr std::uint16_t kLockViolation = 33;
inline constexpr std::uint16_t kWriteFault = 29;
inline constexpr std::uint16_t kDiskFull = 39;
inline constexpr std::uint16_t kFileExists = 80;
inline constexpr std::uint16_t kFailOnCriticalError = 83;

// File attributes (INT 21h, AX=4300h).
inline constexpr std::uint16_t kReadOnly = 0x01;
inline constexpr std::uint16_t kFolder = 0x10;

// INT 21h with AH (and AL) in `ax`; a critical error that the handler of
// interrupts.cc failed comes back as DOS's own code for it (19 for a
// write-protected disk, 21 for a drive not ready) rather than 83.
DosResult int21(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                const void* dx = nullptr, const void* di = nullptr);

// Opens `path` for reading, and lets other programs read and write it
// meanwhile ("deny none"), as the other nodes of a board keep its files
// open under SHARE.
DosResult open_file(const char* path);
DosResult read_file(std::uint16_t handle, void* buffer, std::uint16_t size);
DosResult write_file(std::uint16_t handle, const void* bytes,
                     std::uint16_t size);
DosResult close_file(std::uint16_t handle);
// Writes the file's buffers to the disk (DOS 3.3 and later).
DosResult commit_file(std::uint16_t handle);
// Creates the file `path`, and fails with "file exists" where there is one
// (AH=5Bh): a file of the run's own is never shared with another's.
DosResult create_new_file(const char* path);
DosResult rename_file(const char* from, const char* to);
DosResult delete_file(const char* path);
DosResult file_attributes(const char* path);  // in cx
DosResult set_file_attributes(const char* path, std::uint16_t attributes);
// Whether `handle` is a device (bit 7 of dx) rather than a file.
DosResult device_information(std::uint16_t handle);
// Whether drive `drive` (1 = A:) exists, without touching its disk.
bool drive_exists(int drive);
[[noreturn]] void exit_program(std::uint8_t status);
// Waits `ticks` ticks of the BIOS clock, which ticks 18.2 times a second.
void wait_ticks(std::uint16_t ticks);

// Reading and writing outside the data segment: the program segment
// prefix, the environment, the screen.
std::uint8_t read_far(std::uint16_t segment, std::uint16_t offset);
std::uint16_t read_far_word(std::uint16_t segment, std::uint16_t offset);
// Where the first NUL at or after `offset` in `segment` stands, looked for
// up to `limit` (returned where there is none).
std::uint16_t far_string_end(std::uint16_t segment, std::uint16_t offset,
                             std::uint16_t limit);
// Copies `size` bytes at `offset` in `segment` to `to`.
void copy_far(std::uint16_t segment, std::uint16_t offset, void* to,
              std::uint16_t size);

// The handler of critical errors (INT 24h, interrupts.cc) keeps DOS's code
// for the error here (DI's low byte: 0 a write-protected disk, 2 a drive
// not ready), and fails the call; -1 while there was none.
extern "C" volatile std::int16_t vemo_critical_error;

}  // namespace vemo::platform::dos
