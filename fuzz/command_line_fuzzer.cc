// Command lines as a batch file (or a typo in one) may give them: the help
// test, the node number and the options.
//
// Input: the arguments, separated by zero bytes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/node_number.h"
#include "fuzz/fuzz_check.h"

using namespace vemo;

namespace {

// The node number worked out another way: the low 16 bits of the value
// only depend on the digits modulo 2^16, since 2^16 divides 2^32.
std::int16_t reference_node_number(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string_view::npos) return 0;
  const bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  unsigned value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = (value * 10 + static_cast<unsigned>(text[at] - '0')) % 65536;
    ++at;
  }
  if (negative) value = (65536 - value) % 65536;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    args.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  const bool help = driver::is_help_request(args);
  FUZZ_CHECK(help == (args.size() < 2 || args[0].starts_with('?') ||
                      args[0].starts_with("/?") || args[0].starts_with("-?")));
  for (std::string_view arg : args) {
    FUZZ_CHECK(driver::convert_node_number(arg) == reference_node_number(arg));
  }

  screen::ScreenRequest state;
  driver::apply_options(args, state);
  std::string_view last_colour_path;
  bool no_handles = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i].starts_with("/C")) last_colour_path = args[i].substr(2);
    no_handles = no_handles || args[i].starts_with("/NOHANDLES");
  }
  FUZZ_CHECK(state.colour_file_path == last_colour_path);
  FUZZ_CHECK(state.no_handles == no_handles);
  return 0;
}
