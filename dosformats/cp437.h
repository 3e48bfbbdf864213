// Code page 437, the character set of the DOS text console and of the
// board's files, rendered for a host terminal that speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vemo::dosformats {

// Appends `text` to `out`, each byte 128 to 255 as the UTF-8 form of its
// code-page-437 glyph and every byte below 128 unchanged (control bytes
// such as BEL, CR and LF keep their meaning on the host terminal).
void append_cp437_as_utf8(std::string& out, std::string_view text);

// The same, written at `out`, which has room for three bytes a byte of
// `text` and one more; returns the end.
char* put_cp437_as_utf8(std::string_view text, char* out);

}  // namespace vemo::dosformats
