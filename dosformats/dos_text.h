// DOS text mode: what a DOS program writes as LF reaches its file or
// standard output as CR LF, whatever bytes stand around it.
#pragma once

#include <string>
#include <string_view>

namespace vemo::dosformats {

// Appends `text` to `out` as DOS text mode writes it: each LF as CR LF.
void append_dos_text(std::string& out, std::string_view text);

// `text` as DOS text mode writes it.
std::string to_dos_text(std::string_view text);

}  // namespace vemo::dosformats
