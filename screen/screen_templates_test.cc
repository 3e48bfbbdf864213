/*
 * Pins the byte layout of the screen templates and what set_colours may change in it. The first
 * tests take default_templates() and check sizes, cell counts and the offsets in box_row; the
 * later ones recolour a fresh copy and look at the sequences at those offsets. An offset that
 * moves must therefore move together with the template and with the literals here.
 */
#include "screen/screen_templates.h"

#include <gtest/gtest.h>

#include "screen/set_colours.h"
#include "tests/screen_cells.h"

namespace vemo::screen {
namespace {

TEST(DefaultTemplates, LengthsAndEightyCellsEach) {
  const ScreenTemplates t = default_templates();
  const struct {
    const char* name;
    std::string_view bytes;
    std::size_t length;
    int cells;
  } cases[] = {
      {"TopEdge", kTopEdge.bytes, 106, 80},
      {"TitleBar", view(t.title_bar), 96, 80},
      {"Shadow", kShadow.bytes, 108, 80},
      {"Underline", view(t.underline), 91, 80},
      {"Band", view(t.band), 90, 80},
      {"BoxTop", view(t.box_top), 130, 80},
      {"BoxBlank", view(t.box_blank), 130, 80},
      {"NameLine", view(t.name_line), 130, 80},
      {"HandleLine", view(t.handle_line), 130, 80},
      {"BoxBottom", view(t.box_bottom), 130, 80},
      {"FooterBar", view(t.footer_bar), 90, 80},
      {"RowKeep", kRowKeep.bytes, 7, 0},
  };
  // The NUL check would catch a byte left unfilled, or the terminator of the margin array copied
  // in. A final LF would add a line break to the wrap after column 80.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bytes.size(), c.length);
    EXPECT_EQ(testing::screen_cells(c.bytes), c.cells);
    EXPECT_EQ(c.bytes.find('\0'), std::string_view::npos);
    EXPECT_NE(c.bytes.back(), '\n');
  }
}

TEST(DefaultTemplates, BoxRowsHaveTheirPiecesInPlace) {
  const ScreenTemplates t = default_templates();
  const std::string_view row = view(t.name_line);
  EXPECT_EQ(row.substr(box_row::kC1, 10), "\x1b[1;30;42m");
  // Literal positions follow from the pieces before them: C1 fills bytes 0 to 9, the margin 10 to
  // 13, C2 14 to 23, so the edge is at 24.
  EXPECT_EQ(row.substr(10, 4), "    ");
  EXPECT_EQ(row.substr(box_row::kC2, 10), "\x1b[1;30;42m");
  EXPECT_EQ(row[24], '\xDE');
  EXPECT_EQ(row.substr(box_row::kC3, 10), "\x1b[1;31;40m");
  EXPECT_EQ(row.substr(box_row::kInteriorAt, 70), std::string(70, ' '));
  EXPECT_EQ(row.substr(box_row::kC4, 10), "\x1b[1;37;42m");
  EXPECT_EQ(row[115], '\xDD');
  EXPECT_EQ(row.substr(box_row::kC5, 10), "\x1b[1;37;42m");
  EXPECT_EQ(row.substr(126), "   \xFF");
  EXPECT_EQ(view(t.box_blank).substr(126), "    ");
  EXPECT_EQ(view(t.box_blank).substr(box_row::kC3, 10), "\x1b[0;31;40m");
}

// The byte positions, across all templates, where two template sets differ.
std::vector<std::pair<std::size_t, std::size_t>> changed(
    const ScreenTemplates& a, const ScreenTemplates& b) {
  // The views point into `a` and `b`, without copying. Sizes agree because they are part of each
  // template's type, so one index serves both. A pair is the template's place in template_views,
  // then the byte: (7, 29) is the first foreground byte of C3 in the name's row, 25 + 4.
  const auto as = template_views(a);
  const auto bs = template_views(b);
  std::vector<std::pair<std::size_t, std::size_t>> positions;
  for (std::size_t t = 0; t < as.size(); ++t) {
    for (std::size_t i = 0; i < as[t].size(); ++i) {
      if (as[t][i] != bs[t][i]) positions.emplace_back(t, i);
    }
  }
  return positions;
}

TEST(SetColours, BoxBackgroundReachesEveryBoxSequence) {
  ScreenTemplates t = default_templates();
  // Attribute, foreground, background: '5' and '6' become the second digits of 35 and 46.
  set_colours(t, ColourRole::kBox, {'0', '5', '6'});
  EXPECT_EQ(view(t.band).substr(0, 10), "\x1b[0;35;46m");
  EXPECT_EQ(view(t.footer_bar).substr(0, 10),
            "\x1b[1;37;46m");  // background only
  // In these four rows the outer sequences C1 and C5 take the whole setting, while C2 and C4,
  // which colour the edges, keep their attribute and foreground and take the background alone.
  for (const BoxRow* row :
       {&t.box_top, &t.box_blank, &t.name_line, &t.handle_line}) {
    EXPECT_EQ(view(*row).substr(box_row::kC1, 10), "\x1b[0;35;46m");
    EXPECT_EQ(view(*row).substr(box_row::kC2, 10), "\x1b[1;30;46m");
    EXPECT_EQ(view(*row).substr(box_row::kC4, 10), "\x1b[1;37;46m");
    EXPECT_EQ(view(*row).substr(box_row::kC5, 10), "\x1b[0;35;46m");
  }
  // The bottom row differs: its C1 and C5 take only the background, 42 becoming 46.
  EXPECT_EQ(view(t.box_bottom).substr(box_row::kC1, 10), "\x1b[1;30;46m");
  EXPECT_EQ(view(t.box_bottom).substr(box_row::kC5, 10), "\x1b[1;37;46m");
  // The interiors' own colours are not the box's.
  EXPECT_EQ(view(t.box_top).substr(box_row::kC3, 10), "\x1b[1;30;40m");
  EXPECT_EQ(view(t.name_line).substr(box_row::kC3, 10), "\x1b[1;31;40m");
}

TEST(SetColours, BannerAndAddressesSetTheirWholeSequence) {
  ScreenTemplates t = default_templates();
  set_colours(t, ColourRole::kBanner, {'1', '2', '4'});
  set_colours(t, ColourRole::kAddresses, {'0', '3', '0'});
  EXPECT_EQ(view(t.title_bar).substr(kTitleBarColourAt, 10), "\x1b[1;32;44m");
  EXPECT_EQ(view(t.name_line).substr(box_row::kC3, 10), "\x1b[0;33;40m");
  EXPECT_EQ(view(t.handle_line).substr(box_row::kC3, 10), "\x1b[0;33;40m");
}

TEST(SetColours, RolesTouchDisjointBytesAndReapplyingOverwrites) {
  const ScreenTemplates base = default_templates();
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  for (ColourRole role :
       {ColourRole::kBanner, ColourRole::kBox, ColourRole::kAddresses}) {
    ScreenTemplates t = base;
    // A byte set to the value it already had would not show up in changed(), so an overlap there
    // would be missed.
    set_colours(t, role, {'9', '6', '5'});  // differs from every default
    for (const auto& position : changed(base, t)) {
      // changed() gives a position once per role, so a repeat means two roles write the same byte,
      // and the order in which roles are applied would matter.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), position), 0);
      seen.push_back(position);
    }
    // Setting a role twice must equal setting it once from the defaults: load_colour_file applies
    // lines straight to the templates, so a later line has to replace an earlier one completely.
    set_colours(t, role, {'1', '7', '2'});
    ScreenTemplates once = base;
    set_colours(once, role, {'1', '7', '2'});
    EXPECT_TRUE(changed(t, once).empty());
  }
}

}  // namespace
}  // namespace vemo::screen
