// The two board files the program reads, CONFIG.RA and USERON.BBS, and the
// few fields it takes from them. Both are little binary DOS records whose
// texts are Pascal strings: a length byte followed by a fixed-size field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vemo::radata {

// CONFIG.RA: a record of 6331 bytes whose one field used here is the
// output directory, a Pascal string at byte 812.
inline constexpr std::size_t kConfigRecordSize = 6331;
inline constexpr std::size_t kOutputDirectoryOffset = 812;
inline constexpr std::size_t kOutputDirectoryCapacity = 255;
// The bytes of CONFIG.RA worth reading: up to the end of that field.
inline constexpr std::size_t kConfigBytesUsed =
    kOutputDirectoryOffset + 1 + kOutputDirectoryCapacity;

// USERON.BBS: one 214-byte record per node, node 1 first, no header.
inline constexpr std::size_t kUseronRecordSize = 214;
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kHandleOffset = 36;
inline constexpr std::size_t kNameCapacity = 35;

// The bytes of USERON.BBS worth reading for `node`: up to the end of its
// record.
constexpr std::size_t useron_bytes_used(int node) {
  return static_cast<std::size_t>(node) * kUseronRecordSize;
}

struct NodeUser {
  std::string name;
  std::string handle;

  bool operator==(const NodeUser&) const = default;
};

// The Pascal string whose length byte stands at `offset` of `buffer`: as
// many bytes as the length says, no more than `capacity` and no more than
// the buffer holds, cut short at a zero byte.
std::string pascal_string(std::string_view buffer, std::size_t offset,
                          std::size_t capacity);

// The directory CONFIG.RA names for the output file, as a DOS path.
std::string output_directory(std::string_view config);

// Whether CONFIG.RA is long enough to hold the output directory's length
// byte; a shorter one names no directory at all.
bool holds_output_directory(std::string_view config);

// Whether CONFIG.RA ends inside the output directory, before as many bytes
// as its length byte says: the directory is then cut short.
bool output_directory_cut_short(std::string_view config);

// The name and handle of the user on `node` (1 upward); empty for a node
// whose record lies beyond the buffer, cut short where the buffer ends.
NodeUser node_user(std::string_view useron, int node);

// Whether USERON.BBS holds a record for `node`, or at least its start.
bool holds_record(std::string_view useron, int node);

}  // namespace vemo::radata
