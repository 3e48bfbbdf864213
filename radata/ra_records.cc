/*
 * Picks the few used fields out of raw record bytes that may end anywhere. pascal_string does the
 * bounded reading for both files, and the holds_ functions tell a missing field or record from an
 * empty one.
 */
#include "radata/ra_records.h"

#include <algorithm>

namespace vemo::radata {

std::string pascal_string(std::string_view buffer, std::size_t offset,
                          std::size_t capacity) {
  if (offset >= buffer.size()) return {};
  // Through unsigned char, a length of 200 stays 200 where plain char is signed, instead of
  // turning into a huge size.
  std::size_t length = static_cast<unsigned char>(buffer[offset]);
  // The test above keeps this subtraction from wrapping below zero.
  length = std::min({length, capacity, buffer.size() - offset - 1});
  std::string_view text = buffer.substr(offset + 1, length);
  text = text.substr(0, text.find('\0'));
  return std::string(text);
}

bool holds_output_directory(std::string_view config) {
  return config.size() > kOutputDirectoryOffset;
}

bool output_directory_cut_short(std::string_view config) {
  if (!holds_output_directory(config)) return false;
  const std::size_t promised = std::min<std::size_t>(
      static_cast<unsigned char>(config[kOutputDirectoryOffset]),
      kOutputDirectoryCapacity);
  const std::size_t present = config.size() - kOutputDirectoryOffset - 1;
  // A zero byte among the bytes present ends the text before the file
  // does.
  return present < promised && config.find('\0', kOutputDirectoryOffset + 1) ==
                                   std::string_view::npos;
}

std::string output_directory(std::string_view config) {
  return pascal_string(config, kOutputDirectoryOffset,
                       kOutputDirectoryCapacity);
}

bool holds_record(std::string_view useron, int node) {
  // One byte of a record is enough: 215 bytes hold node 2, whose record starts at 214, but 214
  // bytes do not.
  return node >= 1 &&
         static_cast<std::size_t>(node - 1) * kUseronRecordSize < useron.size();
}

NodeUser node_user(std::string_view useron, int node) {
  // Also keeps `start` within the buffer, as substr throws beyond its end.
  if (!holds_record(useron, node)) return {};
  const std::size_t start =
      static_cast<std::size_t>(node - 1) * kUseronRecordSize;
  // Limiting the view to one record keeps a text from running into the next node's.
  const std::string_view record = useron.substr(start, kUseronRecordSize);
  return {pascal_string(record, kNameOffset, kNameCapacity),
          pascal_string(record, kHandleOffset, kNameCapacity)};
}

}  // namespace vemo::radata
