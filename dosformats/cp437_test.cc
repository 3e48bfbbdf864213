/*
 * Checks that bytes below 128, NUL and control bytes included, convert to themselves.
 */
#include "dosformats/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo::dosformats {
namespace {

TEST(Cp437, LowerHalfPassesUnchanged) {
  std::string all;
  for (int byte = 0; byte < 128; ++byte) all.push_back(static_cast<char>(byte));
  std::string out;
  // These 128 bytes go through the eight-byte copy, in sixteen steps.
  append_cp437_as_utf8(out, all);
  EXPECT_EQ(out, all);
}

}  // namespace
}  // namespace vemo::dosformats
