/*
 * Checks how the text of a colour configuration file ends up as screen colours and notes. The
 * first two tests run the whole path: a helper cuts the text into pieces, ColourFileLines turns
 * them into numbered lines, a Palette gathers what those lines set, and the palette is applied to
 * the default templates. Small readers then pick the colour codes back out of the templates, and
 * the notes are compared as a whole, in order. The last test takes ColourFileLines alone and looks
 * at the lines it hands over.
 */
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
  // 38 characters is the shortest line that parse_colour_line() accepts, since the attribute
  // stands at column 37. The keyword must stay within 25 characters, or the foreground digit
  // overwrites part of it.
  text.resize(38, ' ');
  text[25] = foreground;
  text[31] = background;
  text[37] = attribute;
  return text;
}

// What one reading leaves behind. The templates start from the defaults in each new object, so a
// role the file doesn't set shows its default colour and no case sees the colours of another.
struct Applied {
  ScreenTemplates templates = default_templates();
  std::vector<Note> notes;
};

// Reads `file` as the colour file, `chunk` bytes at a time, the way
// load_palette reads it, and colours the templates with the result.
Applied read_colour_text(std::string_view file, std::size_t chunk = 4096) {
  // Declared before `lines`, whose handler holds a reference to it and fills it during feed() and
  // finish().
  Palette palette;
  ColourFileLines lines([&palette](int number, std::string_view text) {
    read_colour_line(palette, number, text);
  });
  // `chunk` must not be 0, or the loop would never advance. An empty file skips the loop, yet the
  // calls after it still run.
  for (std::size_t at = 0; at < file.size(); at += chunk) {
    // substr() shortens the last piece to what is left. feed() returns false once it has met
    // Ctrl-Z, and the rest of the text is then not offered.
    if (!lines.feed(file.substr(at, chunk))) break;
  }
  // A last line without LF is handed over only here, so this has to come before the palette is
  // closed and applied.
  lines.finish();
  end_colour_lines(palette);
  Applied applied;
  apply_palette(applied.templates, palette);
  applied.notes = palette.notes;
  return applied;
}

// The note that names invalid line `number`, with what is wrong with it.
Note invalid(int number, std::string_view why) {
  return {"Colour configuration line " + std::to_string(number) +
          " not valid - " + std::string(why) + " - ignored..."};
}

// The note of a line that begins with `word`, which looks like `keyword`.
Note lookalike(int number, std::string_view word, std::string_view keyword) {
  return {"Colour configuration line " + std::to_string(number) +
          " begins with \"" + std::string(word) + "\", not the keyword " +
          std::string(keyword) + " (in capitals) - ignored..."};
}

// The notes of `count` lines of "BOX too short" from line `first` on.
std::vector<Note> too_short(int first, int count) {
  std::vector<Note> notes;
  for (int number = first; number < first + count; ++number) {
    // "BOX too short" has 13 characters. It begins with a keyword but ends before column 37, so
    // parse_colour_line() reports the line's length, 13, as its column.
    notes.push_back(
        invalid(number,
                "it is 13 characters long, too short for the attribute at "
                "column 37"));
  }
  return notes;
}

// The seven characters are attribute, foreground and background as the template holds them: digits
// 2, 4 and 1 in the file's column order read back as "1;32;44". The two bytes skipped stand before
// the attribute.
std::string title_colour(const Applied& a) {
  return std::string(
      view(a.templates.title_bar).substr(kTitleBarColourAt + 2, 7));
}
std::string band_colour(const Applied& a) {
  return std::string(view(a.templates.band).substr(2, 7));
}
// Reads the name line only, at the colour that starts at box_row::kC3, as the sample of what
// ADDRESSES sets.
std::string address_colour(const Applied& a) {
  return std::string(view(a.templates.name_line).substr(box_row::kC3 + 2, 7));
}

// Each case lists all three colours, so a line that changes the wrong role fails as well. Some
// inputs sit right at a limit. The long comment is ";" and 78 dashes, exactly the 79 columns kept,
// so its tail would begin with BANNER if it counted as a new line. BOLD leaves two letters
// unmatched against BOX, and ADDRESS is two letters shorter than ADDRESSES, so neither is a
// lookalike and neither gets a note.
TEST(ColourFile, LinesAndTheirEffect) {
  const std::string banner = line("BANNER", '2', '4', '1');
  const struct {
    std::string what, file;
    std::string title, band, addresses;
    std::vector<Note> notes;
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
           line("TITLE", '2', '4', '1') + "\n" + "   \n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {lookalike(3, "banner", "BANNER")}},
      {"a keyword indented by a blank or a tab",
       " " + banner + "\n\t" + line("BOX", '1', '2', '1') + "\n  BOXING\n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {invalid(1, "keyword not at the start of the line (BANNER at column 1)"),
        invalid(2, "keyword not at the start of the line (BOX at column 1)"),
        invalid(3, "keyword not at the start of the line (BOX at column 2)")}},
      {"a tab between the columns",
       "BANNER\t\t\t2\t4\t1\n" + line("BOX", '1', '2', '1') + "\t\n" +
           line("BOX", '1', '2', '1').replace(3, 8, "\t") + "\n",
       "1;37;42",
       "1;31;42",
       "1;31;40",
       {invalid(1,
                "a tab at column 6: the columns count characters; use blanks"),
        invalid(3,
                "a tab at column 3: the columns count characters; use "
                "blanks")}},
      {"a byte-order mark before the first line",
       "\xEF\xBB\xBF" + banner + "\n",
       "1;32;44",
       "1;37;42",
       "1;31;40",
       {{"Colour configuration file begins with a UTF-8 byte-order mark - "
         "skipped...",
         radata::NoteKind::kRoutine}}},
      {"a keyword a letter off, or in other letters",
       line("ADDRESES", '3', '0', '0') + "\n" + line("BANER", '3', '0', '0') +
           "\n" + line("Boxes", '3', '0', '0') + "\n" +
           line("BOLD", '3', '0', '0') + "\n" + line("ADDRESS", '3', '0', '0') +
           "\n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {lookalike(1, "ADDRESES", "ADDRESSES"), lookalike(2, "BANER", "BANNER"),
        lookalike(3, "Boxes", "BOX")}},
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
       {invalid(1,
                "it is 15 characters long, too short for the attribute at "
                "column 37")}},
      {"short line after a long one keeps nothing stale",
       banner + "\n" + line("ADDRESSES", '3', '0', '0') + "\nBANNER\n",
       "1;32;44",
       "1;37;42",
       "0;33;40",
       {invalid(3,
                "it is 6 characters long, too short for the attribute at "
                "column 37")}},
      {"digits out of range",
       line("BANNER", '8', '4', '1') + "\n" + line("BOX", '1', 'x', '1') +
           "\n" + line("ADDRESSES", '1', '2', 'b') + "\n" +
           line("BOX", ' ', '2', '1') + "\n",
       "1;37;42",
       "1;37;42",
       "1;31;40",
       {invalid(
            1, "column 25 holds \"8\", where a foreground colour goes: 0 to 7"),
        invalid(
            2, "column 31 holds \"x\", where a background colour goes: 0 to 7"),
        invalid(
            3,
            "column 37 holds \"b\", where the attribute goes: 0 normal or 1 "
            "bright"),
        invalid(4,
                "column 25 holds a blank, where a foreground colour goes: 0 to "
                "7")}},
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
    // At 4096 each of these files arrives in one piece, and lines ending in LF can be handed over
    // uncopied. At 1 each CR, LF and Ctrl-Z arrives alone and the text of a line is gathered byte
    // by byte. Both ways must give the same colours and notes.
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
      const Applied a = read_colour_text(c.file, chunk);
      EXPECT_EQ(title_colour(a), c.title);
      EXPECT_EQ(band_colour(a), c.band);
      EXPECT_EQ(address_colour(a), c.addresses);
      EXPECT_EQ(a.notes, c.notes);
    }
  }
}

// However many lines are bad, the notes stay few: the first ones named,
// the rest counted; a good line after them still counts.
TEST(ColourFile, ManyBadLinesAreCountedNotEachKept) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "BOX too short\n";
  file += line("BANNER", '2', '4', '1') + "\n";
  // Each bad line is 14 bytes with its LF, so pieces of 100 cut through lines: the first piece
  // holds seven whole lines and the "BO" of the eighth.
  const Applied a = read_colour_text(file, 100);
  std::vector<Note> expected = too_short(1, 10);
  expected.push_back(
      {"990 more colour configuration lines not valid - ignored..."});
  EXPECT_EQ(a.notes, expected);
  EXPECT_EQ(title_colour(a), "1;32;44");

  // Exactly as many as are named: no count.
  std::string ten;
  // The expected notes are written for ten lines, so this holds only while kMostNamedLines is 10.
  for (int i = 0; i < kMostNamedLines; ++i) ten += "BOX too short\n";
  EXPECT_EQ(read_colour_text(ten).notes, too_short(1, 10));
}

TEST(ColourFileLines, NumbersEveryPhysicalLineAndCapsItsLength) {
  std::vector<std::pair<int, std::string>> seen;
  ColourFileLines lines([&](int number, std::string_view text) {
    // The text has to be copied: the view points into the piece being fed or into the line buffer,
    // and neither lasts beyond the call.
    seen.emplace_back(number, std::string(text));
  });
  // Comments are counted but not handed over: one whole, one split
  // between pieces, one that is a comment once its CR is dropped.
  lines.feed(";c\n\n" + std::string(5000, 'x') + "\n;sp");
  lines.feed("lit\n\r;cr\nlast");
  lines.finish();
  // ASSERT rather than EXPECT, because the checks below index three elements.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int, std::string>{2, ""}));
  EXPECT_EQ(seen[1].first, 3);
  // The 5000 bytes lie in one piece, so they are cut to 79 as they are handed over, and the other
  // 4921 don't become a line: the next number seen is 6, after the two comments.
  EXPECT_EQ(seen[1].second.size(), kColourLineColumns);
  EXPECT_EQ(seen[2], (std::pair<int, std::string>{6, "last"}));
}

}  // namespace
}  // namespace vemo::screen
