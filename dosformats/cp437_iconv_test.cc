// Code page 437 checked against glibc's iconv, which Windows lacks.
#include <gtest/gtest.h>
#include <iconv.h>

#include "dosformats/cp437.h"

namespace vemo::dosformats {
namespace {

// The hand-written table must agree with the C library's own CP437.
TEST(Cp437, UpperHalfMatchesIconv) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (int byte = 128; byte < 256; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left),
              static_cast<std::size_t>(-1));
    std::string ours;
    append_cp437_as_utf8(ours, std::string_view(in, 1));
    EXPECT_EQ(ours, std::string(out, sizeof out - out_left)) << byte;
  }
  iconv_close(converter);
}

}  // namespace
}  // namespace vemo::dosformats
