#include "driver/out_of_memory.h"

#include <algorithm>
#include <array>
#include <new>

#include "driver/console_texts.h"

namespace vemo::driver {
namespace {

platform::Console* console_for_the_end = nullptr;
const std::function<void(Fatal, std::string_view)>* fail_with = nullptr;
Fatal step_fatal = Fatal::kBadNodeNumber;
std::string_view step_doing = "reading the command line";

// Room for the few paths and lines of a failure's last steps (removing
// the earlier screens, saying so), which need memory where there is none.
constexpr std::size_t kKeptBack = 1024;
char* kept_back = nullptr;

// Nothing here may allocate until the memory kept back is let go.
[[noreturn]] void out_of_memory() {
  std::set_new_handler(nullptr);
  delete[] kept_back;
  kept_back = nullptr;
  constexpr std::string_view kStart = "Not enough memory while ";
  constexpr std::string_view kEnd = "...";
  std::array<char, 96> line{};
  const std::string_view doing =
      step_doing.substr(0, line.size() - kStart.size() - kEnd.size());
  char* at = std::copy(kStart.begin(), kStart.end(), line.begin());
  at = std::copy(doing.begin(), doing.end(), at);
  at = std::copy(kEnd.begin(), kEnd.end(), at);
  const std::string_view said(line.data(),
                              static_cast<std::size_t>(at - line.data()));
  if (fail_with != nullptr) (*fail_with)(step_fatal, said);
  fail(*console_for_the_end, step_fatal, said);
}

}  // namespace

void fail_when_out_of_memory(platform::Console& console) {
  console_for_the_end = &console;
  if (kept_back == nullptr) kept_back = new char[kKeptBack];
  std::set_new_handler(out_of_memory);
}

void fail_when_out_of_memory_with(
    const std::function<void(Fatal, std::string_view)>* fail) {
  fail_with = fail;
}

void at_step(Fatal fatal, std::string_view doing) {
  step_fatal = fatal;
  step_doing = doing;
}

}  // namespace vemo::driver
