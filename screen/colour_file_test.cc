#include "screen/colour_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/palette.h"

namespace vemo::screen {
namespace {

using radata::Note;

// A colour line with its three fields at their columns.
std::string line(std::string keyword, char foreground, char background,
                 char attribute) {
  std::string text = keyword;
  text.resize(38, ' ');
  text[25] = foreground;
  text[31] = background;
  text[37] = attribute;
  return text;
}

struct Applied {
  ScreenTemplates templates = default_templates();
  std::vector<Note> notes;
};

// Reads `file` as the colour file, `chunk` bytes at a time, the way
// load_palette reads it, and colours the templates with the result.
Applied read_colour_text(std::string_view file, std::size_t chunk = 4096) {
  Palette palette;
  ColourFileLines lines([&palette](int number, std::string_view text) {
    read_colour_line(palette, number, text);
  });
  for (std::size_t at = 0; at < file.size(); at += chunk) {
    if (!lines.feed(file.substr(at, chunk))) break;
  }
  lines.finish();
  end_colour_lines(palette);
  Applied applied;
  apply_palette(applied.templates, palette);
  applied.notes = palette.notes;
  return applied;
}

// The notes that naming invalid lines `numbers` gives.
std::vector<Note> invalid(std::vector<int> numbers) {
  std::vector<Note> notes;
  for (const int number : numbers) {
    notes.push_back({"Colour configuration line " + std::to_string(number) +
                     " not valid - ignored..."});
  }
  return notes;
}

std::string title_colour(const Applied& a) {
  return std::string(
      view(a.templates.title_bar).substr(kTitleBarColourAt + 2, 7));
}
std::string band_colour(const Applied& a) {
  return std::string(view(a.templates.band).substr(2, 7));
}
std::string address_colour(const Applied& a) {
  return std::string(view(a.templates.name_line).substr(box_row::kC3 + 2, 7));
}

TEST(ColourFile, LinesAndTheirEffect) {
  const std::string banner = line("BANNER", '2', '4', '1');
  const struct {
    std::string what, file;
    std::string title, band, addresses;
    std::vector<int> invalid;
  } cases[] = {
      {"defaults", "", "1;37;42", "1;37;42", "1;31;40", {}},
      {"banner example",
       "BANNER" + std::string(19, ' ') + "2" + std::string(5, ' ') + "4" +
           std::string(5, ' ') + "1\n",
       "1;32;44",
       "1;37;42",
       "1;31;40",
       {}},
      {"addresses",
       line("ADDRESSES", '3', '0', '0') + "\n",
       "1;37;42",
       "1;37;42",
       "0;33;40",
       {}},
      {"box",
       line("BOX", '5', '6', '0') + "\n",
       "1;37;42",
       "0;35;46",
       "1;31;40",
       {}},
      {"prefixes",
       line("BOXES", '5', '6', '0') + "\n" + line("BANNERS", '3', '3', '0') +
           "\n",
       "0;33;43",
       "0;35;46",
       "1;31;40",
       {}},
      {"comment, empty, small letters and unknown",
       ";" + banner + "\n\n" + line("banner", '2', '4', '1') + "\n" +
           line("TITLE", '2', '4', '1') + "\n" + " " + banner + "\n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {}},
      {"later line wins",
       banner + "\n" + line("BANNER", '6', '1', '0') + "\n",
       "0;36;41",
       "1;37;42",
       "1;31;40",
       {}},
      {"CR LF and no final LF",
       banner + "\r\n" + line("BOX", '1', '2', '1'),
       "1;32;44",
       "1;31;42",
       "1;31;40",
       {}},
      {"CR anywhere is dropped",
       "BAN\rNER" + banner.substr(6) + "\n",
       "1;32;44",
       "1;37;42",
       "1;31;40",
       {}},
      {"Ctrl-Z ends the file",
       banner + "\n\x1A" + line("BOX", '1', '2', '1') + "\n",
       "1;32;44",
       "1;37;42",
       "1;31;40",
       {}},
      {"Ctrl-Z ends a line too",
       banner + "\x1A\n",
       "1;32;44",
       "1;37;42",
       "1;31;40",
       {}},
      {"short line",
       "BANNER  2     4\n" + line("BOX", '1', '2', '1') + "\n",
       "1;37;42",
       "1;31;42",
       "1;31;40",
       {1}},
      {"short line after a long one keeps nothing stale",
       banner + "\n" + line("ADDRESSES", '3', '0', '0') + "\nBANNER\n",
       "1;32;44",
       "1;37;42",
       "0;33;40",
       {3}},
      {"digits out of range",
       line("BANNER", '8', '4', '1') + "\n" + line("BOX", '1', 'x', '1') +
           "\n" + line("ADDRESSES", '1', '2', 'b') + "\n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {1, 2, 3}},
      {"long line is one line",
       line("BOX", '1', '2', '1') + std::string(100, ' ') + banner + "\n",
       "1;37;42",
       "1;31;42",
       "1;31;40",
       {}},
      {"long comment's tail is no keyword line",
       ";" + std::string(78, '-') + banner + "\n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
      const Applied a = read_colour_text(c.file, chunk);
      EXPECT_EQ(title_colour(a), c.title);
      EXPECT_EQ(band_colour(a), c.band);
      EXPECT_EQ(address_colour(a), c.addresses);
      EXPECT_EQ(a.notes, invalid(c.invalid));
    }
  }
}

// However many lines are bad, the notes stay few: the first ones named,
// the rest counted; a good line after them still counts.
TEST(ColourFile, ManyBadLinesAreCountedNotEachKept) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "BOX too short\n";
  file += line("BANNER", '2', '4', '1') + "\n";
  const Applied a = read_colour_text(file, 100);
  std::vector<Note> expected = invalid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  expected.push_back(
      {"990 more colour configuration lines not valid - ignored..."});
  EXPECT_EQ(a.notes, expected);
  EXPECT_EQ(title_colour(a), "1;32;44");

  // Exactly as many as are named: no count.
  std::string ten;
  for (int i = 0; i < kMostNamedLines; ++i) ten += "BOX too short\n";
  EXPECT_EQ(read_colour_text(ten).notes,
            invalid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(ColourFileLines, NumbersEveryPhysicalLineAndCapsItsLength) {
  std::vector<std::pair<int, std::string>> seen;
  ColourFileLines lines([&](int number, std::string_view text) {
    seen.emplace_back(number, std::string(text));
  });
  lines.feed(";c\n\n" + std::string(5000, 'x') + "\nlast");
  lines.finish();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::pair<int, std::string>{1, ";c"}));
  EXPECT_EQ(seen[1], (std::pair<int, std::string>{2, ""}));
  EXPECT_EQ(seen[2].second.size(), kColourLineColumns);
  EXPECT_EQ(seen[3], (std::pair<int, std::string>{4, "last"}));
}

}  // namespace
}  // namespace vemo::screen
