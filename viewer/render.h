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

}  // namespace vemo::viewer
