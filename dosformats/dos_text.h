// DOS text mode: what a DOS program writes as LF reaches its file or
// standard output as CR LF, whatever bytes stand around it.
#pragma once

#include <string>
#include <string_view>

namespace vemo::dosformats {

// `text` as DOS text mode writes it: each LF as CR LF.
std::string to_dos_text(std::string_view text);

}  // namespace vemo::dosformats
