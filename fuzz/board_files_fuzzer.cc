// CONFIG.RA and USERON.BBS as anyone may have left them, decoded down to
// the screen's path and its two address rows.
//
// Input: byte 0 picks the node, byte 1 the host argument's length, bytes
// 2-3 (little-endian) CONFIG.RA's length; then the host argument,
// CONFIG.RA and, in the rest, USERON.BBS.
#include <cstdint>
#include <string>

#include "dosformats/dos_path.h"
#include "fuzz/fuzz_check.h"
#include "radata/ra_records.h"
#include "screen/address_text.h"
#include "screen/write_address_screen.h"
#include "tests/fake_environment.h"

using namespace vemo;

namespace {

// Takes up to `count` bytes from the front of `input`.
std::string take(std::string_view& input, std::size_t count) {
  const std::string_view part = input.substr(0, count);
  input.remove_prefix(part.size());
  return std::string(part);
}

void check_row(const screen::BoxRow& row, const screen::BoxRow& blank_row) {
  using namespace screen::box_row;
  // Nothing outside the 70-cell interior changes.
  FUZZ_CHECK(screen::view(row).substr(0, kInteriorAt) ==
             screen::view(blank_row).substr(0, kInteriorAt));
  FUZZ_CHECK(screen::view(row).substr(kC4) ==
             screen::view(blank_row).substr(kC4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 4) return 0;
  const int node = static_cast<unsigned char>(input[0]) % 9 + 1;
  const std::size_t host_length = static_cast<unsigned char>(input[1]);
  const std::size_t config_length = static_cast<unsigned char>(input[2]) |
                                    static_cast<unsigned char>(input[3]) << 8;
  input.remove_prefix(4);
  // A command-line argument holds no zero byte.
  std::string host = "@" + take(input, host_length);
  std::erase(host, '\0');
  const std::string config = take(input, config_length);
  const std::string useron = take(input, radata::useron_bytes_used(node));

  const std::string directory = radata::output_directory(config);
  FUZZ_CHECK(directory.size() <= radata::kOutputDirectoryCapacity);
  const std::string path = screen::screen_path(directory, node);
  FUZZ_CHECK(path.find('\0') == std::string::npos);
  const testing::FakeEnvironment env{{"VEMO_DRIVE_C", "/srv/c"}};
  // The POSIX host's rules, whatever host the replay runs on.
  const dosformats::MappedPath mapped =
      dosformats::map_dos_path(path, env, 0, dosformats::PathRules{});
  FUZZ_CHECK(mapped.host_path.find('\0') == std::string::npos);
  FUZZ_CHECK(mapped.host_path.find('\\') == std::string::npos);

  const radata::NodeUser user = radata::node_user(useron, node);
  screen::ScreenTemplates templates = screen::default_templates();
  const screen::BoxRow blank_row = templates.name_line;
  for (const std::string* name : {&user.name, &user.handle}) {
    FUZZ_CHECK(name->size() <= radata::kNameCapacity);
    FUZZ_CHECK(name->find('\0') == std::string::npos);
    for (unsigned char c : screen::normalise_name(*name)) {
      FUZZ_CHECK(c >= 0x20 && c != 0x7F);
    }
  }
  screen::place_address(templates.name_line,
                        screen::address_text(user.name, host));
  screen::place_address(templates.handle_line,
                        screen::address_text(user.handle, host));
  check_row(templates.name_line, blank_row);
  check_row(templates.handle_line, blank_row);
  vemo::fuzz::check_templates(templates);
  FUZZ_CHECK(screen::screen_file_bytes(templates, false).size() == 1512);
  FUZZ_CHECK(screen::screen_file_bytes(templates, true).size() == 1374);
  return 0;
}
