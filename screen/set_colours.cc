#include "screen/set_colours.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace vemo::screen {
namespace {

// The two characters each ANSI colour digit stands for, as foreground and
// as background.
constexpr std::array<std::string_view, 8> ForegroundCodes = {
    "30", "31", "32", "33", "34", "35", "36", "37"};
constexpr std::array<std::string_view, 8> BackgroundCodes = {
    "40", "41", "42", "43", "44", "45", "46", "47"};

std::size_t digit(char c) { return static_cast<std::size_t>(c - '0'); }

void put(std::span<char> row, std::size_t at, std::string_view code) {
  std::copy(code.begin(), code.end(), row.begin() + static_cast<long>(at));
}

void set_background(std::span<char> row, std::size_t sequence,
                    const ColourSetting& setting) {
  put(row, sequence + kBackgroundAt,
      BackgroundCodes[digit(setting.background)]);
}

void set_all(std::span<char> row, std::size_t sequence,
             const ColourSetting& setting) {
  row[sequence + kAttributeAt] = setting.attribute;
  put(row, sequence + kForegroundAt,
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
      for (BoxRow* row :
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
