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

  // The help test, against the table of help forms: a first argument
  // that begins with one is help however the rest reads, and only the
  // first argument and the count decide.
  const bool help = driver::is_help_request(args);
  if (args.size() < 2) FUZZ_CHECK(help);
  for (const std::string_view form : {"?", "/?", "-?"}) {
    std::vector<std::string_view> asking = args;
    const std::string first = std::string(form) + std::string(args[0]);
    asking[0] = first;
    FUZZ_CHECK(driver::is_help_request(asking));
  }
  if (args.size() >= 2) {
    const std::vector<std::string_view> two = {args[0], "@x"};
    FUZZ_CHECK(help == driver::is_help_request(two));
  }
  for (std::string_view arg : args) {
    FUZZ_CHECK(driver::convert_node_number(arg) == reference_node_number(arg));
  }

  // The options, against the table of what each form does to a command
  // line that already has some: "/C<path>" added last gives that path,
  // "/NOHANDLES..." added anywhere after the host sets the flag, and an
  // option in small letters or before the host changes nothing.
  if (args.size() < 2) return 0;
  screen::ScreenRequest before;
  driver::apply_options(args, before);
  const auto with = [&](std::size_t at, std::string_view extra) {
    std::vector<std::string_view> more = args;
    more.insert(more.begin() + static_cast<long>(at), extra);
    screen::ScreenRequest after;
    driver::apply_options(more, after);
    return after;
  };
  const std::string path = std::string(args.back());
  const std::string colour = "/C" + path;
  const screen::ScreenRequest coloured = with(args.size(), colour);
  FUZZ_CHECK(coloured.colour_file_path == path);
  FUZZ_CHECK(coloured.no_handles == before.no_handles);
  FUZZ_CHECK(with(args.size(), "/NOHANDLESX").no_handles);
  FUZZ_CHECK(with(2, "/NOHANDLES").no_handles);
  const screen::ScreenRequest small = with(2, "/nohandles /c");
  FUZZ_CHECK(small.no_handles == before.no_handles);
  FUZZ_CHECK(small.colour_file_path == before.colour_file_path);
  // Before the host it is the host, not an option (and the host moves).
  const std::vector<std::string_view> shifted = {args[0], "/NOHANDLES"};
  screen::ScreenRequest none;
  driver::apply_options(shifted, none);
  FUZZ_CHECK(!none.no_handles && none.colour_file_path.empty());
  return 0;
}
