// What the fuzz targets share: a check that stops the run loudly, and the
// invariants every screen must keep, whatever went into it.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "screen/screen_templates.h"
#include "tests/screen_cells.h"

#define FUZZ_CHECK(condition)                                          \
  do {                                                                 \
    if (!(condition)) {                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__,      \
                   __LINE__, #condition);                              \
      std::abort();                                                    \
    }                                                                  \
  } while (false)

namespace vemo::fuzz {

// A colour sequence as the templates carry it: ESC "[" digit ";3" digit
// ";4" digit "m", with foreground and background digits 0 to 7.
inline bool is_colour_sequence(std::string_view s) {
  auto colour_digit = [](char c) { return c >= '0' && c <= '7'; };
  return s.size() == screen::kColourSequenceSize && s.substr(0, 2) == "\x1b[" &&
         s[2] >= '0' && s[2] <= '9' && s[3] == ';' && s[4] == '3' &&
         colour_digit(s[5]) && s[6] == ';' && s[7] == '4' &&
         colour_digit(s[8]) && s[9] == 'm';
}

// Every template keeps its length and its cells; every sequence a colour
// role may change is still a colour sequence.
inline void check_templates(const screen::ScreenTemplates& t) {
  static const screen::ScreenTemplates defaults = screen::default_templates();
  const std::string* now[] = {&t.top_edge,   &t.title_bar, &t.shadow,
                              &t.underline,  &t.band,      &t.box_top,
                              &t.box_blank,  &t.name_line, &t.handle_line,
                              &t.box_bottom, &t.footer_bar, &t.row_keep};
  const std::string* was[] = {
      &defaults.top_edge,  &defaults.title_bar,  &defaults.shadow,
      &defaults.underline, &defaults.band,       &defaults.box_top,
      &defaults.box_blank, &defaults.name_line,  &defaults.handle_line,
      &defaults.box_bottom, &defaults.footer_bar, &defaults.row_keep};
  static const auto default_cells = [&] {
    std::array<int, 12> cells{};
    for (int i = 0; i < 12; ++i) cells[i] = testing::screen_cells(*was[i]);
    return cells;
  }();
  for (int i = 0; i < 12; ++i) {
    FUZZ_CHECK(now[i]->size() == was[i]->size());
    FUZZ_CHECK(testing::screen_cells(*now[i]) == default_cells[i]);
    FUZZ_CHECK(now[i]->find('\0') == std::string::npos);
  }
  using namespace screen::box_row;
  FUZZ_CHECK(is_colour_sequence(
      std::string_view(t.title_bar).substr(screen::kTitleBarColourAt, 10)));
  FUZZ_CHECK(is_colour_sequence(std::string_view(t.band).substr(0, 10)));
  FUZZ_CHECK(is_colour_sequence(std::string_view(t.footer_bar).substr(0, 10)));
  for (const std::string* row : {&t.box_top, &t.box_blank, &t.name_line,
                                 &t.handle_line, &t.box_bottom}) {
    for (std::size_t at : {kC1, kC2, kC3, kC4, kC5}) {
      FUZZ_CHECK(is_colour_sequence(std::string_view(*row).substr(at, 10)));
    }
  }
}

}  // namespace vemo::fuzz
