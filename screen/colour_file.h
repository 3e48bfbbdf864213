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

#include <algorithm>
#include <cstddef>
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
// dropped and Ctrl-Z ends the file. `Handler` receives each line, without
// its LF, with its number from 1: void(int number, std::string_view line).
// It is a template so that the reader's own loop, which skips the many
// comment lines of a colour file, runs without a call for each.
template <typename Handler>
class ColourFileLines {
 public:
  explicit ColourFileLines(Handler handler) : handler_(std::move(handler)) {}

  // Takes the next bytes of the file; false once Ctrl-Z has ended it.
  bool feed(std::string_view bytes) {
    if (ended_) return false;
    // Ctrl-Z ends the file: nothing after it is looked at.
    if (const std::size_t end = bytes.find(kCtrlZ); end != bytes.npos) {
      bytes = bytes.substr(0, end);
      ended_ = true;
    }
    // Most files and chunks hold no CR at all, and most lines lie wholly
    // in one chunk: those lines are handed over where they stand, uncopied.
    const bool has_cr = bytes.find('\r') != bytes.npos;
    // A line at a time: the bytes up to the next LF, of which only what
    // still fits the line's columns is kept, without its CRs.
    while (!bytes.empty()) {
      const std::size_t lf = bytes.find('\n');
      if (lf == bytes.npos) {
        keep(bytes);
        break;
      }
      if (!has_cr && line_.empty()) {
        handler_(++number_, bytes.substr(0, std::min(lf, kColourLineColumns)));
      } else {
        keep(bytes.substr(0, lf));
        end_line();
      }
      bytes.remove_prefix(lf + 1);
    }
    return !ended_;
  }

  // Ends the file, handing over a last line that had no LF.
  void finish() {
    // Bytes after the last LF form a line; nothing after the last LF does
    // not. Whether Ctrl-Z came first does not matter.
    if (!line_.empty()) end_line();
    ended_ = true;
  }

 private:
  static constexpr char kCtrlZ = '\x1A';

  // Adds the bytes of `piece` (holding no LF) to the line, without CRs.
  void keep(std::string_view piece) {
    // Runs between CRs are copied whole, as far as the line has room.
    while (!piece.empty() && line_.size() < kColourLineColumns) {
      const std::size_t cr = piece.find('\r');
      const std::string_view run = piece.substr(0, cr);
      line_.append(run.substr(0, kColourLineColumns - line_.size()));
      if (cr == piece.npos) break;
      piece.remove_prefix(cr + 1);
    }
  }

  void end_line() {
    ++number_;
    handler_(number_, std::string_view(line_));
    line_.clear();
  }

  Handler handler_;
  std::string line_;
  int number_ = 0;
  bool ended_ = false;
};

struct ColourLine {
  enum class Kind {
    kIgnored,  // comment, empty, or no keyword: nothing to do
    kValid,    // apply `setting` to `role`
    kInvalid,  // a keyword, but too short or a column out of range
  };
  Kind kind = Kind::kIgnored;
  ColourRole role = ColourRole::kBanner;
  ColourSetting setting;
};

// Reads one line (without its LF). The keywords are case-sensitive prefix
// tests in the order BANNER, BOX, ADDRESSES, so BOXES counts as BOX.
// Inline, as the reader calls it for every line of the file.
inline ColourLine parse_colour_line(std::string_view line) {
  constexpr std::size_t kForegroundColumn = 25;
  constexpr std::size_t kBackgroundColumn = 31;
  constexpr std::size_t kAttributeColumn = 37;
  const auto is_colour_digit = [](char c) { return c >= '0' && c <= '7'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  ColourLine parsed;
  // Comments, empty lines and most other lines are done with at once.
  if (line.empty() || (line[0] != 'B' && line[0] != 'A')) return parsed;
  if (line.starts_with("BANNER")) {
    parsed.role = ColourRole::kBanner;
  } else if (line.starts_with("BOX")) {
    parsed.role = ColourRole::kBox;
  } else if (line.starts_with("ADDRESSES")) {
    parsed.role = ColourRole::kAddresses;
  } else {
    return parsed;
  }
  if (line.size() <= kAttributeColumn ||
      !is_colour_digit(line[kForegroundColumn]) ||
      !is_colour_digit(line[kBackgroundColumn]) ||
      !is_digit(line[kAttributeColumn])) {
    parsed.kind = ColourLine::Kind::kInvalid;
    return parsed;
  }
  parsed.kind = ColourLine::Kind::kValid;
  parsed.setting = {line[kAttributeColumn], line[kForegroundColumn],
                    line[kBackgroundColumn]};
  return parsed;
}

// Applies one line to `templates`. False when the line named a role but
// could not be read; the role then keeps the colours it had.
bool apply_colour_line(ScreenTemplates& templates, std::string_view line);

}  // namespace vemo::screen
