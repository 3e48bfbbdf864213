#include "screen/screen_templates.h"

#include <string_view>

namespace vemo::screen {
namespace {

// Code-page-437 glyphs the screen is drawn with.
constexpr char kLowerHalf = '\xDC';   // 220
constexpr char kLeftHalf = '\xDD';    // 221
constexpr char kRightHalf = '\xDE';   // 222
constexpr char kUpperHalf = '\xDF';   // 223
constexpr char kBlankGlyph = '\xFF';  // 255, shows as a blank

constexpr std::string_view kSaveCursor = "\x1b[s";
constexpr std::string_view kRestoreCursor = "\x1b[u";
constexpr std::string_view kColumnOne = "\x1b[255D";
constexpr std::string_view kReset = "\x1b[0m";

std::string repeat(std::size_t count, char c) { return std::string(count, c); }

std::string colour(std::string_view attribute_foreground_background) {
  return "\x1b[" + std::string(attribute_foreground_background) + "m";
}

std::string make_box_row(std::string_view c3, std::string interior,
                         std::string_view right_margin) {
  return colour("1;30;42") + repeat(4, ' ') + colour("1;30;42") + kRightHalf +
         colour(c3) + interior + colour("1;37;42") + kLeftHalf +
         colour("1;37;42") + std::string(right_margin);
}

}  // namespace

ScreenTemplates default_templates() {
  const std::string blank_margin = "   " + std::string(1, kBlankGlyph);
  ScreenTemplates t;
  // Save, LF and restore make sure a row exists below the cursor (the
  // screen scrolls if need be) without moving it; the top edge does so
  // before its last 18 cells, RowKeep after each box row.
  t.top_edge = "\x1b[40m\x1b[2J\x1b[0;1m" + repeat(62, kLowerHalf) +
               std::string(kSaveCursor) + "\n" + std::string(kRestoreCursor) +
               repeat(18, kLowerHalf) + std::string(kReset);
  t.title_bar = std::string(kColumnOne) + colour("1;37;42") + repeat(27, ' ') +
                "Your Internet Address(es)" + repeat(28, ' ');
  t.shadow = std::string(kColumnOne) + "\x1b[0;1;30m" + repeat(62, kUpperHalf) +
             "\n\x1b[A\x1b[62C" + repeat(18, kUpperHalf) + std::string(kReset);
  t.underline = "\x1b[1;40m" + repeat(80, kLowerHalf) + std::string(kReset);
  t.band = colour("1;37;42") + repeat(80, ' ');
  t.box_top = make_box_row("1;30;40", repeat(70, kUpperHalf), blank_margin);
  t.box_blank = make_box_row("0;31;40", repeat(70, ' '), "    ");
  t.name_line = make_box_row("1;31;40", repeat(70, ' '), blank_margin);
  t.handle_line = t.name_line;
  t.box_bottom = make_box_row("1;37;40", repeat(70, kLowerHalf), blank_margin);
  t.footer_bar = colour("1;37;42") + repeat(37, ' ') + "VEMO" + repeat(39, ' ');
  t.row_keep = std::string(kSaveCursor) + "\n" + std::string(kRestoreCursor);
  return t;
}

}  // namespace vemo::screen
