// The program's product: NETADDR<node>.ANS with the caller's addresses.
#pragma once

#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "platform/host.h"
#include "radata/ra_records.h"
#include "screen/screen_templates.h"

namespace vemo::screen {

// The bytes of the screen file: the templates in their fixed order, without
// the handle row when `no_handles` is set, and each LF written as CR LF,
// as DOS text mode writes them (the file is for the board, whatever the
// host).
std::string screen_file_bytes(const ScreenTemplates& templates,
                              bool no_handles);

// The DOS path of the screen file: the output directory from CONFIG.RA,
// a backslash, and NETADDR<node>.ANS.
std::string screen_path(std::string_view output_directory, int node);

// Recolours the templates from the colour file, places the addresses of
// the caller on the node and writes the screen into the directory
// CONFIG.RA names. The file is replaced only once it is complete; when it
// cannot be written the run ends with message 3 and any earlier screen is
// left as it was.
void write_address_screen(platform::Host& host, const driver::RunState& state,
                          const radata::RaFiles& ra_files);

}  // namespace vemo::screen
