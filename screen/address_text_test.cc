/*
 * Checks how a caller's name and the host argument become an address, and where that address lands
 * in a box row. The first two tests compare whole strings; the last one places addresses on both
 * sides of the 70-cell limit in the default name line and reads the row back.
 */
#include "screen/address_text.h"

#include <gtest/gtest.h>

#include "screen/screen_templates.h"

namespace vemo::screen {
namespace {

TEST(NormaliseName, DotsSmallLettersAndNoControlBytes) {
  const struct {
    std::string name, expected;
  } cases[] = {
      {"John Smith", "john.smith"},
      {"  Double  Blank", "..double..blank"},
      {"\x8E"
       "ke \x99sterberg",
       "\x8E"
       "ke.\x99sterberg"},  // Ä and Ö stay
      {"Esc\x1b[2JMe", "esc?[2jme"},
      {std::string("\x01\x1f\x7f\x80\xff", 5), "???\x80\xff"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalise_name(c.name), c.expected);
  }
}

TEST(AddressText, NameThenHostWithoutControlBytes) {
  EXPECT_EQ(address_text("John Smith", "@abc.de"), "john.smith@abc.de");
  EXPECT_EQ(address_text("", "@"), "@");
  // The host keeps its case; a CR from a DOS batch file does not survive.
  EXPECT_EQ(address_text("Ann", "@BBS.Example.ORG\r"), "ann@BBS.Example.ORG?");
}

// The start is (72 - length) / 2 rounded down, so 15 gives 57 / 2 = 28 and 69 gives 3 / 2 = 1.
TEST(PlaceAddress, StartCellAndCutting) {
  const struct {
    std::size_t length;
    std::size_t start;
    std::size_t placed;
    bool fits;
  } cases[] = {
      {14, 29, 14, true},  // john.smith@abc: (72 - 14) / 2
      {0, 36, 0, true},   {1, 35, 1, true},   {15, 28, 15, true},
      {68, 2, 68, true},  {69, 1, 69, true},  // ends at the last cell
      {70, 0, 70, true},  {71, 0, 70, false}, {200, 0, 70, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    BoxRow row = default_templates().name_line;
    std::string address(c.length, 'a');
    // A distinct last letter makes a cut visible: at length 71 the z falls outside the 70 cells,
    // so only a's are expected.
    if (c.length > 0) address.back() = 'z';
    EXPECT_EQ(place_address(row, address), c.fits);
    const std::string interior(view(row).substr(box_row::kInteriorAt, 70));
    EXPECT_EQ(interior.substr(0, c.start), std::string(c.start, ' '));
    EXPECT_EQ(interior.substr(c.start, c.placed), address.substr(0, c.placed));
    EXPECT_EQ(interior.substr(c.start + c.placed),
              std::string(70 - c.start - c.placed, ' '));
    // The colour sequence after the interior is untouched.
    EXPECT_EQ(view(row).substr(box_row::kC4, 10), "\x1b[1;37;42m");
  }
}

}  // namespace
}  // namespace vemo::screen
