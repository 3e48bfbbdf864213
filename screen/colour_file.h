// The colour configuration file: plain DOS text in fixed columns.
//
//   column 0   keyword: BANNER, BOX or ADDRESSES, in capitals
//   column 25  foreground digit, 0 to 7
//   column 31  background digit, 0 to 7
//   column 37  attribute character, 0 normal or 1 bright
//
// Lines starting with ";" are comments; empty lines are skipped; a line
// whose keyword is none of the three is ignored. Later lines override
// earlier ones for the same role.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/set_colours.h"

namespace vemo::screen {

// Only the first kColourLineColumns bytes of a line are kept, so memory
// stays small however long a line is, and the tail of a long line never
// counts as a line of its own.
inline constexpr std::size_t kColourLineColumns = 79;

// Splits the file into lines the way DOS text mode reads it: every CR is
// dropped and Ctrl-Z ends the file. The handler receives each line but
// the comments, without its LF, with its number in the file from 1.
class ColourFileLines {
 public:
  using Handler = std::function<void(int number, std::string_view line)>;

  explicit ColourFileLines(Handler handler) : handler_(std::move(handler)) {}

  // Takes the next bytes of the file; false once Ctrl-Z has ended it.
  bool feed(std::string_view bytes);
  // Ends the file, handing over a last line that had no LF.
  void finish();

 private:
  // Adds the bytes of `piece` (holding no LF) to the line, without CRs.
  void keep(std::string_view piece);
  void end_line();

  Handler handler_;
  std::string line_;
  int number_ = 0;
  bool ended_ = false;
};

// The columns of a colour line's fields, counted from 0.
inline constexpr std::size_t kForegroundColumn = 25;
inline constexpr std::size_t kBackgroundColumn = 31;
inline constexpr std::size_t kAttributeColumn = 37;

struct ColourLine {
  enum class Kind {
    kIgnored,    // comment, empty, or no keyword: nothing to do
    kValid,      // apply `setting` to `role`
    kInvalid,    // a keyword, but too short or a column out of range
    kLookalike,  // no keyword, but a word that looks like `role`'s
    kIndented,   // `role`'s keyword after blanks or tabs, at `column`
  };
  Kind kind = Kind::kIgnored;
  ColourRole role = ColourRole::kBanner;
  ColourSetting setting;
  // For kInvalid: the column whose byte is out of range, or the line's
  // length where the line ends before the attribute's column.
  std::size_t column = 0;
  // For kLookalike: the line's first word, as it stands in the line.
  std::string_view word;
};

// The keyword of `role`, as a colour line begins with it.
std::string_view keyword_of(ColourRole role);

// Reads one line (without its LF). The keywords are case-sensitive prefix
// tests in the order BANNER, BOX, ADDRESSES, so BOXES counts as BOX. A
// line that begins with none of them but with a word that would pass in
// capitals ("banner", "Boxes") or is one letter off ("ADDRESES", "BANER")
// is a lookalike: ignored all the same, but worth a word to the sysop.
ColourLine parse_colour_line(std::string_view line);

}  // namespace vemo::screen
