#include "radata/ra_records.h"

#include <gtest/gtest.h>

namespace vemo::radata {
namespace {

// A USERON.BBS buffer with `name` and `handle` in the record of `node`,
// their length bytes given separately so that a test can lie in them.
std::string useron_with(int node, unsigned char name_length,
                        std::string_view name, unsigned char handle_length,
                        std::string_view handle) {
  std::string buffer(useron_bytes_used(9), '\0');
  const std::size_t start = (node - 1) * kUseronRecordSize;
  buffer[start + kNameOffset] = static_cast<char>(name_length);
  buffer.replace(start + kNameOffset + 1, name.size(), name);
  buffer[start + kHandleOffset] = static_cast<char>(handle_length);
  buffer.replace(start + kHandleOffset + 1, handle.size(), handle);
  return buffer;
}

TEST(NodeUser, TakesTheLengthPrefixedTexts) {
  const struct {
    int node;
    unsigned char name_length;
    std::string name;
    unsigned char handle_length;
    std::string handle;
    std::string expected_name, expected_handle;
  } cases[] = {
      {1, 10, "John Smith", 4, "Jaws", "John Smith", "Jaws"},
      {9, 10, "John Smith", 4, "Jaws", "John Smith", "Jaws"},
      {2, 4, "John Smith", 2, "Jaws", "John", "Ja"},  // the length counts
      {3, 10, std::string("Jo\0n Smith", 10), 0, "Jaws", "Jo", ""},
      {4, 255, std::string(35, 'n'), 36, std::string(35, 'h'),
       std::string(35, 'n'), std::string(35, 'h')},  // never past the field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected_name);
    const std::string buffer =
        useron_with(c.node, c.name_length, c.name, c.handle_length, c.handle);
    const NodeUser user = node_user(buffer, c.node);
    EXPECT_EQ(user.name, c.expected_name);
    EXPECT_EQ(user.handle, c.expected_handle);
  }
}

TEST(NodeUser, ShortBuffersReadAsZeros) {
  const std::string one_record =
      useron_with(1, 4, "Jaws", 3, "Ann").substr(0, kUseronRecordSize);
  EXPECT_EQ(node_user(one_record, 2).name, "");
  EXPECT_EQ(node_user(one_record, 0).name, "");
  // A record cut inside the name: the name stops where the file does.
  const NodeUser cut = node_user(one_record.substr(0, 3), 1);
  EXPECT_EQ(cut.name, "Ja");
  EXPECT_EQ(cut.handle, "");
}

TEST(OutputDirectory, PascalStringAtByte812) {
  std::string config(kConfigRecordSize, '\0');
  config[812] = 9;
  config.replace(813, 9, "C:\\RA\\TXT");
  EXPECT_EQ(output_directory(config), "C:\\RA\\TXT");
  // A file too short to reach the field reads as zeros: an empty path.
  EXPECT_EQ(output_directory(std::string(812, 'x')), "");
  // A length byte that runs past the end of the buffer stops there.
  std::string cut(820, 'd');
  cut[812] = static_cast<char>(200);
  EXPECT_EQ(output_directory(cut), std::string(7, 'd'));
}

}  // namespace
}  // namespace vemo::radata
