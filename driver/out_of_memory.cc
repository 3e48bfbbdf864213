#include "driver/out_of_memory.h"

#include <algorithm>
#include <array>
#include <new>

#include "driver/console_texts.h"

namespace vemo::driver {
namespace {

platform::Console* console_for_the_end = nullptr;
Fatal step_fatal = Fatal::kBadNodeNumber;
std::string_view step_doing = "reading the command line";

// Nothing here may allocate: there is no memory left.
[[noreturn]] void out_of_memory() {
  std::set_new_handler(nullptr);
  constexpr std::string_view kStart = "Not enough memory while ";
  constexpr std::string_view kEnd = "...";
  std::array<char, 96> line{};
  const std::string_view doing =
      step_doing.substr(0, line.size() - kStart.size() - kEnd.size());
  char* at = std::copy(kStart.begin(), kStart.end(), line.begin());
  at = std::copy(doing.begin(), doing.end(), at);
  at = std::copy(kEnd.begin(), kEnd.end(), at);
  fail(*console_for_the_end, step_fatal,
       std::string_view(line.data(),
                        static_cast<std::size_t>(at - line.data())));
}

}  // namespace

void fail_when_out_of_memory(platform::Console& console) {
  console_for_the_end = &console;
  std::set_new_handler(out_of_memory);
}

void at_step(Fatal fatal, std::string_view doing) {
  step_fatal = fatal;
  step_doing = doing;
}

}  // namespace vemo::driver
