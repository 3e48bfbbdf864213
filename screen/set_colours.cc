/*
 * Recolours the screen templates in place by overwriting single characters inside their existing
 * colour sequences, so a row never changes length. The role selects rows and sequence offsets, and
 * the helpers add the offset of each part within a sequence.
 */
#include "screen/set_colours.h"

#include <span>
#include <string_view>

namespace vemo::screen {
namespace {

// An ANSI colour is "3" (foreground) or "4" (background) and the colour
// digit, which the setting holds as it is ("0" to "7").
void put_colour(std::span<char> row, std::size_t at, char kind, char digit) {
  // Both `at` and `at + 1` must lie inside the row; kind '4' with digit '1' leaves "41" there.
  row[at] = kind;
  row[at + 1] = digit;
}

void set_background(std::span<char> row, std::size_t sequence,
                    const ColourSetting& setting) {
  put_colour(row, sequence + kBackgroundAt, '4', setting.background);
}

void set_all(std::span<char> row, std::size_t sequence,
             const ColourSetting& setting) {
  row[sequence + kAttributeAt] = setting.attribute;
  put_colour(row, sequence + kForegroundAt, '3', setting.foreground);
  set_background(row, sequence, setting);
}

}  // namespace

void set_colours(ScreenTemplates& t, ColourRole role,
                 const ColourSetting& setting) {
  using namespace box_row;
  switch (role) {
    case ColourRole::kBanner:
      set_all(t.title_bar, kTitleBarColourAt, setting);
      break;
    case ColourRole::kAddresses:
      // kBox patches these two rows too, but never at kC3, so the order of the two roles doesn't
      // matter.
      set_all(t.name_line, kC3, setting);
      set_all(t.handle_line, kC3, setting);
      break;
    case ColourRole::kBox:
      set_all(t.band, kBandColourAt, setting);
      set_background(t.footer_bar, kFooterBarColourAt, setting);
      // Pointers, because a list of BoxRow values would hold copies and the templates would stay
      // unchanged.
      for (BoxRow* row :
           {&t.box_top, &t.box_blank, &t.name_line, &t.handle_line}) {
        set_all(*row, kC1, setting);
        set_all(*row, kC5, setting);
        set_background(*row, kC2, setting);
        set_background(*row, kC4, setting);
      }
      // Unlike the rows above, this one keeps its attribute and foreground at kC1 and kC5 as well.
      for (std::size_t sequence : {kC1, kC2, kC4, kC5}) {
        set_background(t.box_bottom, sequence, setting);
      }
      break;
  }
}

}  // namespace vemo::screen
