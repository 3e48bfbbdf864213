// SCRDUMP.EXE FILE: writes the text screen as the video memory holds it
// (80 x 25 cells of a code-page-437 byte and a PC attribute byte, 4000
// bytes from B800:0000) to FILE, for the DOS tests to compare with what
// the host build's console shows.
#include <cstdint>
#include <string>

#include "platform/dos/dos_calls.h"

int main(int argc, char** argv) {
  using namespace vemo::platform::dos;
  if (argc != 2) return 2;
  constexpr std::uint16_t kTextScreen = 0xB800;
  constexpr std::uint16_t kBytes = 80 * 25 * 2;
  std::string cells(kBytes, '\0');
  for (std::uint16_t at = 0; at < kBytes; ++at) {
    cells[at] = static_cast<char>(read_far(kTextScreen, at));
  }
  const DosResult made = int21(0x3C00, 0, 0, argv[1]);
  if (!made) return 1;
  const DosResult written = write_file(made.ax, cells.data(), kBytes);
  close_file(made.ax);
  return written && written.ax == kBytes ? 0 : 1;
}
