// Showing a virtual screen on a modern terminal: UTF-8, explicit line
// ends, and SGR colours that do not depend on the terminal's width.
#pragma once

#include <string>

#include "viewer/virtual_screen.h"

namespace vemo::viewer {

enum class ViewMode {
  kCharacters,  // the glyphs only, trailing blanks dropped: for pipes and logs
  kColour,      // every cell with its colours, for a terminal
};

// The screen's rows as text, up to the last row that holds anything; each
// row ends with LF (after resetting the colours, in colour mode).
std::string render(const VirtualScreen& screen, ViewMode mode);

// A plain-text screen (NETADDR<node>.ASC) as the text it is: each line in
// UTF-8, ended by LF, with its CRs dropped and any other control byte
// shown as a caret and a letter, so that a planted file cannot reach the
// terminal with escape sequences.
std::string render_plain_text(std::string_view bytes);

}  // namespace vemo::viewer
