// NETADDR<node>.ASC: the screen's addresses as plain text, for callers
// without ANSI (plain telnet clients, screen readers), whom a board of the
// RA kind shows NAME.ASC where others get NAME.ANS. ASCII and the
// addresses' own bytes only, CR LF line ends, no line over 79 characters:
//
//     +----------------------------------------------------------------------+
//     |                      Your Internet Address(es)                       |
//     +----------------------------------------------------------------------+
//     |                                                                      |
//     |                      john.smith@bbs.example.org                      |
//     |                         jaws@bbs.example.org                         |
//     |                                                                      |
//     +----------------------------------------------------------------------+
#pragma once

#include <string>

#include "screen/screen_templates.h"

namespace vemo::screen {

// The file's bytes for the addresses placed in `templates` (each row's
// interior as the ANSI screen shows it), without the handle's row when
// `no_handles` is set.
std::string plain_screen_bytes(const ScreenTemplates& templates,
                               bool no_handles);

}  // namespace vemo::screen
