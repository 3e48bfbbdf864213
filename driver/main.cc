// vemo (VEMO.EXE on DOS): shows a BBS caller the internet addresses made
// from their name and handle, as an ANSI screen the board displays. The
// same program on every host; platform/ gives it the host.
#include <string_view>
#include <vector>

#include "driver/program.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  vemo::platform::Host& host = vemo::platform::start_host();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  return vemo::driver::run_program(args, host);
}
