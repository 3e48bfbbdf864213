// Everything shown on the console but the fatal messages: the title,
// usage and contact blocks and the one-line status message.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace vemo::driver {

// PC palette colours the console texts use.
namespace colour {
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kWhite = 15;
}  // namespace colour

// Code-page-437 glyph 254, the square bullet that starts every status line.
inline constexpr std::string_view kBullet = "\xFE";

void show_title(platform::Console& console);
void show_usage(platform::Console& console);
void show_contact(platform::Console& console);
// One status line: a bullet on a new line, a blank and `text` in green
// (printed as it is), and blue left as the current colour.
void show_status(platform::Console& console, std::string_view text);

}  // namespace vemo::driver
