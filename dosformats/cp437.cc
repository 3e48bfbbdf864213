#include "dosformats/cp437.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vemo::dosformats {
namespace {

// Unicode code points of the upper half of code page 437. Written out by
// hand rather than asked of iconv: the table is small and fixed, and it
// keeps the program free of run-time character-set modules.
constexpr std::array<std::uint16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

// Every code point of the table lies between U+0080 and U+FFFF: two or
// three bytes of UTF-8.
// Writes `code_point` (below 0x10000) as UTF-8 at `out`; returns the end.
char* put_utf8(char* out, std::uint16_t code_point) {
  if (code_point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code_point >> 6));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (code_point >> 12));
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

bool any_upper_half(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return (word & 0x8080808080808080ULL) != 0;
}

// Writes `text` converted at `out`, which has room for three bytes a byte;
// returns the end.
char* put_as_utf8(std::string_view text, char* out) {
  std::size_t run = 0;  // start of the bytes below 128 not yet copied
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Console text is mostly plain ASCII: skip it eight bytes at a time.
    while (at + 8 <= text.size() && !any_upper_half(text, at)) at += 8;
    if (at >= text.size()) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      std::memcpy(out, text.data() + run, at - run);
      out = put_utf8(out + (at - run), kUpperHalf[byte - 0x80]);
      run = at + 1;
    }
  }
  std::memcpy(out, text.data() + run, text.size() - run);
  return out + (text.size() - run);
}

}  // namespace

// A piece at a time through a buffer on the stack, so that `out` grows by
// one append a piece rather than one for each glyph.
void append_cp437_as_utf8(std::string& out, std::string_view text) {
  constexpr std::size_t kPiece = 1024;
  char converted[3 * kPiece];
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, kPiece);
    out.append(converted, put_as_utf8(piece, converted));
    text.remove_prefix(piece.size());
  }
}

}  // namespace vemo::dosformats
