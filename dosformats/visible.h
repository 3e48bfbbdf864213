// Text from the board as it may be shown on a console or in a log.
#pragma once

#include <string>
#include <string_view>

namespace vemo::dosformats {

// `text` with each control byte as a caret and a letter ("^M" for CR, "^?"
// for DEL). A batch file saved with DOS line ends puts a CR at the end of a
// path; shown so, it gives itself away.
std::string visible(std::string_view text);

}  // namespace vemo::dosformats
