// What the fuzz targets share: a check that stops the run loudly, and the
// invariants every screen must keep, whatever went into it.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "screen/screen_templates.h"
#include "tests/screen_cells.h"

#define FUZZ_CHECK(condition)                                               \
  do {                                                                      \
    if (!(condition)) {                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                             \
      std::abort();                                                         \
    }                                                                       \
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
  static const auto default_cells = [] {
    std::array<int, 12> cells{};
    const screen::ScreenTemplates templates = screen::default_templates();
    const auto defaults = screen::template_views(templates);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i] = testing::screen_cells(defaults[i]);
    }
    return cells;
  }();
  const auto now = screen::template_views(t);
  for (std::size_t i = 0; i < now.size(); ++i) {
    FUZZ_CHECK(testing::screen_cells(now[i]) == default_cells[i]);
    FUZZ_CHECK(now[i].find('\0') == std::string_view::npos);
  }
  using namespace screen::box_row;
  FUZZ_CHECK(is_colour_sequence(
      screen::view(t.title_bar).substr(screen::kTitleBarColourAt, 10)));
  FUZZ_CHECK(is_colour_sequence(screen::view(t.band).substr(0, 10)));
  FUZZ_CHECK(is_colour_sequence(screen::view(t.footer_bar).substr(0, 10)));
  for (const screen::BoxRow* row : {&t.box_top, &t.box_blank, &t.name_line,
                                    &t.handle_line, &t.box_bottom}) {
    for (std::size_t at : {kC1, kC2, kC3, kC4, kC5}) {
      FUZZ_CHECK(is_colour_sequence(screen::view(*row).substr(at, 10)));
    }
  }
}

}  // namespace vemo::fuzz
