// The two board files the program reads, CONFIG.RA and USERON.BBS, and the
// few fields it takes from them. Both are little binary DOS records whose
// texts are Pascal strings: a length byte followed by a fixed-size field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vemo::radata {

// CONFIG.RA: only its first part is read; the output directory is a
// Pascal string at byte 812.
inline constexpr std::size_t kConfigRecordSize = 6331;
inline constexpr std::size_t kOutputDirectoryOffset = 812;
inline constexpr std::size_t kOutputDirectoryCapacity = 255;

// USERON.BBS: one 214-byte record per node, node 1 first, no header.
inline constexpr std::size_t kUseronRecordSize = 214;
inline constexpr std::size_t kUseronRecordsRead = 10;
inline constexpr std::size_t kUseronBufferSize =
    kUseronRecordSize * kUseronRecordsRead;
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kHandleOffset = 36;
inline constexpr std::size_t kNameCapacity = 35;

// The bytes loaded from the two files, each zero-filled to its full size
// where the file was shorter.
struct RaFiles {
  std::string config;  // kConfigRecordSize bytes
  std::string useron;  // kUseronBufferSize bytes
};

struct NodeUser {
  std::string name;
  std::string handle;
};

// The Pascal string whose length byte stands at `offset` of `buffer`: as
// many bytes as the length says, no more than `capacity` and no more than
// the buffer holds, cut short at a zero byte.
std::string pascal_string(std::string_view buffer, std::size_t offset,
                          std::size_t capacity);

// Fills `bytes` with zeros up to `size`, as if the file had held them; a
// longer input is cut to `size`.
std::string zero_filled(std::string bytes, std::size_t size);

// The directory CONFIG.RA names for the output file, as a DOS path.
std::string output_directory(std::string_view config);

// The name and handle of the user on `node` (1 upward); empty for a node
// whose record lies beyond the buffer.
NodeUser node_user(std::string_view useron, int node);

}  // namespace vemo::radata
