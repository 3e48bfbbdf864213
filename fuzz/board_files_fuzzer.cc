// CONFIG.RA and USERON.BBS as anyone may have left them, through the real
// decoding of the board and the real making and placing of the screen.
// The checks come from the file layouts and the screen's fixed form, not
// from the code under test: a text never runs past its field or its file,
// a path never leaves its drive, no control byte of a name reaches the
// screen, and the screen is always its fixed size.
//
// Input: byte 0 picks the node, byte 1 the host argument's length, bytes
// 2-3 (little-endian) CONFIG.RA's length; then the host argument,
// CONFIG.RA and, in the rest, USERON.BBS.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "radata/board.h"
#include "screen/write_address_screen.h"
#include "tests/fake_environment.h"

using namespace vemo;

namespace {

// Layout facts, written out here rather than taken from the decoder.
constexpr std::size_t kRecord = 214;
constexpr std::size_t kFolderLengthAt = 812;
constexpr std::size_t kNameField = 35;

// Takes up to `count` bytes from the front of `input`.
std::string take(std::string_view& input, std::size_t count) {
  const std::string_view part = input.substr(0, count);
  input.remove_prefix(part.size());
  return std::string(part);
}

// `text` is what a Pascal string of `field` bytes at `at` of `bytes` may
// hold: no more than its length byte and the field allow, no zero byte,
// and the very bytes that follow the length byte.
void check_pascal_text(std::string_view text, std::string_view bytes,
                       std::size_t at, std::size_t field) {
  if (at >= bytes.size()) {
    FUZZ_CHECK(text.empty());
    return;
  }
  FUZZ_CHECK(text.size() <= static_cast<unsigned char>(bytes[at]));
  FUZZ_CHECK(text.size() <= field);
  FUZZ_CHECK(text.find('\0') == std::string_view::npos);
  FUZZ_CHECK(bytes.substr(at + 1, text.size()) == text);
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
  const std::string useron = take(input, 9 * kRecord);

  // On a drive, as a board under an emulator knows itself.
  const radata::Board board = radata::decode_board("C:\\RA", config, useron);
  FUZZ_CHECK(board.current_drive == 'C');
  FUZZ_CHECK(board.callers.size() == (useron.size() + kRecord - 1) / kRecord);
  check_pascal_text(board.screen_folder.dos_path, config, kFolderLengthAt, 255);
  FUZZ_CHECK(!board.screen_folder.problem);
  const radata::NodeUser caller = board.caller(node);
  if (static_cast<std::size_t>(node - 1) * kRecord < useron.size()) {
    const std::string_view record =
        std::string_view(useron).substr((node - 1) * kRecord, kRecord);
    check_pascal_text(caller.name, record, 0, kNameField);
    check_pascal_text(caller.handle, record, 36, kNameField);
  } else {
    FUZZ_CHECK(caller.name.empty() && caller.handle.empty());
  }
  // On a host path, the same files: only a folder that is not named has
  // no place then.
  const radata::Board on_host = radata::decode_board("/srv/ra", config, useron);
  FUZZ_CHECK(on_host.screen_folder.problem.has_value() ==
             board.screen_folder.dos_path.empty());

  // The drive the folder names, if any: "X:" or, from its root, C:.
  const std::string& folder = board.screen_folder.dos_path;
  const bool has_letter =
      folder.size() >= 2 && folder[1] == ':' &&
      ((folder[0] | 0x20) >= 'a' && (folder[0] | 0x20) <= 'z');
  const bool on_c = folder.empty() || folder[0] == '\\' ||
                    (has_letter && (folder[0] | 0x20) == 'c');
  for (const bool no_handles : {false, true}) {
    screen::ScreenRequest request;
    request.node_number = static_cast<std::int16_t>(node);
    request.host_argument = host;
    request.no_handles = no_handles;
    const testing::FakeEnvironment env{{"VEMO_DRIVE_C", "/srv/c"}};
    const auto prepared = screen::prepare_address_screen(
        screen::text_folder_host_path(env, board.screen_folder,
                                      board.current_drive),
        {}, request, board);
    // Only C: is mapped: a folder on another drive has no place.
    FUZZ_CHECK(prepared.has_value() == (on_c || !has_letter));
    if (!prepared) continue;
    // Whatever CONFIG.RA says on C: (".." and either separator included),
    // the screen stays on C:.
    // (Seen with either separator: the replay runs on every host.)
    const screen::ScreenFile& file = prepared->files.front();
    std::string host_path = file.host_path;
    std::replace(host_path.begin(), host_path.end(), '\\', '/');
    if (on_c) {
      FUZZ_CHECK(host_path.starts_with("/srv/c/"));
      FUZZ_CHECK(host_path.find("/../") == std::string::npos);
      FUZZ_CHECK(!host_path.ends_with("/.."));
    }
    FUZZ_CHECK(file.host_path.find('\0') == std::string::npos);
    FUZZ_CHECK(
        file.host_path.ends_with("NETADDR" + std::to_string(node) + ".ANS"));
    // The screen's fixed form: 1512 bytes with the handle row, 1374
    // without, and no control byte but the escape sequences' ESC and the
    // line ends, each LF as CR LF.
    FUZZ_CHECK(file.bytes.size() == (no_handles ? 1374u : 1512u));
    char before = '\0';
    for (const char c : file.bytes) {
      const auto byte = static_cast<unsigned char>(c);
      FUZZ_CHECK(byte >= 0x20 || c == '\x1b' || c == '\r' || c == '\n');
      FUZZ_CHECK(byte != 0x7F);
      FUZZ_CHECK(c != '\n' || before == '\r');
      before = c;
    }
  }
  return 0;
}
