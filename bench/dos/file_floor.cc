// FLOOR.EXE: the least a run of VEMO.EXE has to do on DOS, made with the
// same DOS calls and built the same way, as the floor bench/dos_runs.sh
// times VEMO.EXE against. It reads CONFIG.RA, node 1's record of
// USERON.BBS and the colour file of the sample board on C:\RA, writes a
// screen of 1,512 bytes as C:\RA\TXT\NETADDR1.AN$, commits it, reads it
// back and puts it in the place of NETADDR1.ANS as VEMO.EXE does (the
// earlier one moved aside, then removed), and prints as much text
// through the BIOS as VEMO.EXE's title and status line.
#include <cstdint>

#include "platform/dos/bios_console.h"
#include "platform/dos/dos_calls.h"

using namespace vemo::platform::dos;

namespace {

// Reads up to `most` bytes of `path`, in pieces of 4 KiB as VEMO.EXE does.
bool read_start(const char* path, std::uint32_t most) {
  const DosResult opened = open_file(path);
  if (!opened) return false;
  static char buffer[4096];
  for (std::uint32_t read = 0; read < most;) {
    const DosResult got = read_file(opened.ax, buffer, sizeof buffer);
    if (!got || got.ax == 0) break;
    read += got.ax;
  }
  close_file(opened.ax);
  return true;
}

}  // namespace

int main() {
  BiosConsole console;
  console.clear_screen();
  console.print(
      " \xFE VEMO - Skellond v1.00\r\n \xFE (c) \x8E\xE1\x80\x90\xE4\xA5 "
      "\x99\xE2\xE0\x9A\x82\xE8 \xE9\xE7\xEA\xEB\xE6\xE5\xE3\xEE "
      "1997-1998\r\n\n\r \xFE Using colour configuration file - "
      "C:\\RA\\VEMO.COL");
  if (!read_start("C:\\RA\\CONFIG.RA", 1024) ||
      !read_start("C:\\RA\\USERON.BBS", 214) ||
      !read_start("C:\\RA\\VEMO.COL", 0x100000)) {
    return 1;
  }
  static char screen[1512];
  const char* const temporary = "C:\\RA\\TXT\\NETADDR1.AN$";
  const char* const aside = "C:\\RA\\TXT\\NETADDR1.AN~";
  const char* const final_name = "C:\\RA\\TXT\\NETADDR1.ANS";
  const DosResult made = create_new_file(temporary);
  if (!made || !write_file(made.ax, screen, sizeof screen)) return 1;
  commit_file(made.ax);
  close_file(made.ax);
  // Read back, as VEMO.EXE checks that the disk holds it all.
  if (!read_start(temporary, sizeof screen + 1)) return 1;
  const bool earlier = static_cast<bool>(file_attributes(final_name));
  if (earlier) rename_file(final_name, aside);
  if (!rename_file(temporary, final_name)) return 1;
  if (earlier) delete_file(aside);
  write_file(1, "\r\n", 2);
  return 0;
}
