#include "radata/ra_records.h"

#include <algorithm>

namespace vemo::radata {

std::string pascal_string(std::string_view buffer, std::size_t offset,
                          std::size_t capacity) {
  if (offset >= buffer.size()) return {};
  std::size_t length = static_cast<unsigned char>(buffer[offset]);
  length = std::min({length, capacity, buffer.size() - offset - 1});
  std::string_view text = buffer.substr(offset + 1, length);
  text = text.substr(0, text.find('\0'));
  return std::string(text);
}

std::string output_directory(std::string_view config) {
  return pascal_string(config, kOutputDirectoryOffset,
                       kOutputDirectoryCapacity);
}

NodeUser node_user(std::string_view useron, int node) {
  if (node < 1) return {};
  const std::size_t start =
      static_cast<std::size_t>(node - 1) * kUseronRecordSize;
  if (start >= useron.size()) return {};
  const std::string_view record = useron.substr(start, kUseronRecordSize);
  return {pascal_string(record, kNameOffset, kNameCapacity),
          pascal_string(record, kHandleOffset, kNameCapacity)};
}

}  // namespace vemo::radata
