#include "screen/set_colours.h"

#include <string>

namespace vemo::screen {
namespace {

std::size_t digit(char c) { return static_cast<std::size_t>(c - '0'); }

void set_background(std::string& row, std::size_t sequence,
                    const ColourSetting& setting) {
  row.replace(sequence + kBackgroundAt, 2,
              BackgroundCodes[digit(setting.background)]);
}

void set_all(std::string& row, std::size_t sequence,
             const ColourSetting& setting) {
  row[sequence + kAttributeAt] = setting.attribute;
  row.replace(sequence + kForegroundAt, 2,
              ForegroundCodes[digit(setting.foreground)]);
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
      set_all(t.name_line, kC3, setting);
      set_all(t.handle_line, kC3, setting);
      break;
    case ColourRole::kBox:
      set_all(t.band, kBandColourAt, setting);
      set_background(t.footer_bar, kFooterBarColourAt, setting);
      for (std::string* row :
           {&t.box_top, &t.box_blank, &t.name_line, &t.handle_line}) {
        set_all(*row, kC1, setting);
        set_all(*row, kC5, setting);
        set_background(*row, kC2, setting);
        set_background(*row, kC4, setting);
      }
      for (std::size_t sequence : {kC1, kC2, kC4, kC5}) {
        set_background(t.box_bottom, sequence, setting);
      }
      break;
  }
}

}  // namespace vemo::screen
