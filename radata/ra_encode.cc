/*
 * Builds CONFIG.RA and USERON.BBS images in memory: zero-filled records of full size into which
 * put_pascal_string writes the texts.
 */
#include "radata/ra_encode.h"

#include <algorithm>

namespace vemo::radata {
namespace {

void put_pascal_string(std::string& buffer, std::size_t offset,
                       std::size_t capacity, std::string_view text) {
  // A name of 40 bytes in a field of 35 is stored with length 35 and its first 35 bytes. Replacing
  // as many bytes as are written keeps the record's size and the later offsets.
  const std::size_t length = std::min(text.size(), capacity);
  buffer[offset] = static_cast<char>(length);
  buffer.replace(offset + 1, length, text.substr(0, length));
}

}  // namespace

std::string encode_config(std::string_view output_directory) {
  std::string config(kConfigRecordSize, '\0');
  put_pascal_string(config, kOutputDirectoryOffset, kOutputDirectoryCapacity,
                    output_directory);
  return config;
}

std::string encode_useron(const std::vector<NodeUser>& nodes) {
  std::string useron;
  for (const NodeUser& user : nodes) {
    std::string record(kUseronRecordSize, '\0');
    put_pascal_string(record, kNameOffset, kNameCapacity, user.name);
    put_pascal_string(record, kHandleOffset, kNameCapacity, user.handle);
    useron += record;
  }
  return useron;
}

}  // namespace vemo::radata
