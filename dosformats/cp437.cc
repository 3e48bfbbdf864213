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

// The upper half as UTF-8, worked out at compile time: every code point
// of the table lies between U+0080 and U+FFFF, two or three bytes, kept
// in four so that each is copied in one move.
struct Utf8Glyph {
  char bytes[4];
  std::size_t size;
};

constexpr Utf8Glyph utf8_of(std::uint16_t code_point) {
  if (code_point < 0x800) {
    return {{static_cast<char>(0xC0 | (code_point >> 6)),
             static_cast<char>(0x80 | (code_point & 0x3F)), 0, 0},
            2};
  }
  return {{static_cast<char>(0xE0 | (code_point >> 12)),
           static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
           static_cast<char>(0x80 | (code_point & 0x3F)), 0},
          3};
}

constexpr std::array<Utf8Glyph, 128> kUpperHalfUtf8 = [] {
  std::array<Utf8Glyph, 128> glyphs{};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    glyphs[i] = utf8_of(kUpperHalf[i]);
  }
  return glyphs;
}();

}  // namespace

char* put_cp437_as_utf8(std::string_view text, char* out) {
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from < end) {
    // Console text is mostly plain ASCII: copied eight bytes at a time.
    if (end - from >= 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        std::memcpy(out, &word, sizeof word);
        out += sizeof word;
        from += sizeof word;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(*from++);
    if (byte < 0x80) {
      *out++ = static_cast<char>(byte);
    } else {
      const Utf8Glyph& glyph = kUpperHalfUtf8[byte - 0x80];
      std::memcpy(out, glyph.bytes, sizeof glyph.bytes);
      out += glyph.size;
    }
  }
  return out;
}

// A piece at a time through a buffer on the stack, so that `out` grows by
// one append a piece rather than one for each glyph.
void append_cp437_as_utf8(std::string& out, std::string_view text) {
  constexpr std::size_t kPiece = 1024;
  char converted[3 * kPiece + 1];
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, kPiece);
    out.append(converted, put_cp437_as_utf8(piece, converted));
    text.remove_prefix(piece.size());
  }
}

}  // namespace vemo::dosformats
