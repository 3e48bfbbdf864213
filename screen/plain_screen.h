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

#include <cstddef>
#include <string>
#include <string_view>

#include "screen/screen_templates.h"

namespace vemo::screen {

// The file's bytes for the addresses placed in `templates` (each row's
// interior as the ANSI screen shows it), without the handle's row when
// `no_handles` is set.
std::string plain_screen_bytes(const ScreenTemplates& templates,
                               bool no_handles);

// The most bytes plain_screen_bytes makes: a file larger than this is not
// one of them.
inline constexpr std::size_t kMostPlainScreenBytes = 8 * 81;

// Whether `bytes` are a file plain_screen_bytes made, whatever the
// addresses in it: its frame and heading, line for line. A file a sysop
// made by hand (a notice, other art) is not.
bool is_plain_screen(std::string_view bytes);

}  // namespace vemo::screen
