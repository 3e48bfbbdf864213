#include "screen/colour_file.h"

#include <algorithm>
#include <optional>

namespace vemo::screen {
namespace {

using namespace std::string_view_literals;

constexpr char kCtrlZ = '\x1A';
constexpr char kComment = ';';

}  // namespace

bool ColourFileLines::feed(std::string_view bytes) {
  if (ended_) return false;
  // Ctrl-Z ends the file: nothing after it is looked at.
  if (const std::size_t end = bytes.find(kCtrlZ); end != bytes.npos) {
    bytes = bytes.substr(0, end);
    ended_ = true;
  }
  // A line at a time: the bytes up to the next LF, of which only what
  // still fits the line's columns is kept, without its CRs.
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    if (lf == bytes.npos) {
      keep(bytes);
      break;
    }
    std::string_view line = bytes.substr(0, lf);
    bytes.remove_prefix(lf + 1);
    // Most of a file is comments: each is done with here, neither scanned
    // for CRs nor handed over, for on a 386 the work for each line of a
    // small file costs more than its bytes.
    if (line_.empty() && line.starts_with(kComment)) {
      ++number_;
      continue;
    }
    // Most lines lie wholly in one piece and end in LF or CR LF, with no
    // other CR: those are handed over where they stand, uncopied, which
    // on a 386 makes a large file several times quicker to read.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line_.empty() && line.find('\r') == line.npos) {
      handler_(++number_, line.substr(0, kColourLineColumns));
      continue;
    }
    keep(line);
    end_line();
  }
  return !ended_;
}

void ColourFileLines::finish() {
  // Bytes after the last LF form a line; nothing after the last LF does
  // not. Whether Ctrl-Z came first does not matter.
  if (!line_.empty()) end_line();
  ended_ = true;
}

void ColourFileLines::keep(std::string_view piece) {
  // Runs between CRs are copied whole, as far as the line has room.
  while (!piece.empty() && line_.size() < kColourLineColumns) {
    const std::size_t cr = piece.find('\r');
    const std::string_view run = piece.substr(0, cr);
    line_.append(run.substr(0, kColourLineColumns - line_.size()));
    if (cr == piece.npos) break;
    piece.remove_prefix(cr + 1);
  }
}

void ColourFileLines::end_line() {
  ++number_;
  if (!line_.starts_with(kComment)) handler_(number_, line_);
  line_.clear();
}

std::string_view keyword_of(ColourRole role) {
  switch (role) {
    case ColourRole::kBanner:
      return "BANNER";
    case ColourRole::kBox:
      return "BOX";
    case ColourRole::kAddresses:
      break;
  }
  return "ADDRESSES";
}

namespace {

constexpr ColourRole kRoles[] = {ColourRole::kBanner, ColourRole::kBox,
                                 ColourRole::kAddresses};

char folded(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `word`, in capitals, is `keyword` with at most one letter
// changed, left out or put in.
bool one_letter_off(std::string_view word, std::string_view keyword) {
  if (word.size() + 1 < keyword.size() || word.size() > keyword.size() + 1) {
    return false;
  }
  std::size_t front = 0;
  while (front < word.size() && front < keyword.size() &&
         folded(word[front]) == keyword[front]) {
    ++front;
  }
  std::size_t back = 0;
  while (back < word.size() - front && back < keyword.size() - front &&
         folded(word[word.size() - 1 - back]) ==
             keyword[keyword.size() - 1 - back]) {
    ++back;
  }
  // What is left between the matching ends is the one letter at most.
  return word.size() - front - back <= 1 && keyword.size() - front - back <= 1;
}

// The keyword whose role `word` looks like, as a sysop's slip: the word
// passes the keyword's prefix test in capitals, or is one letter off it.
std::optional<ColourRole> looks_like(std::string_view word) {
  for (const ColourRole role : kRoles) {
    const std::string_view keyword = keyword_of(role);
    const bool prefix_in_capitals =
        word.size() >= keyword.size() &&
        std::equal(keyword.begin(), keyword.end(), word.begin(),
                   [](char k, char w) { return folded(w) == k; });
    if (prefix_in_capitals || one_letter_off(word, keyword)) return role;
  }
  return std::nullopt;
}

// A line that begins with no keyword: ignored, or a lookalike.
ColourLine without_keyword(std::string_view line) {
  ColourLine parsed;
  const std::string_view word = line.substr(0, line.find_first_of(" \t"));
  if (word.empty()) return parsed;
  if (const auto role = looks_like(word)) {
    parsed.kind = ColourLine::Kind::kLookalike;
    parsed.role = *role;
    parsed.word = word;
  }
  return parsed;
}

}  // namespace

ColourLine parse_colour_line(std::string_view line) {
  const auto is_colour_digit = [](char c) { return c >= '0' && c <= '7'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  ColourLine parsed;
  // Most lines are comments, and are done with at once.
  if (line.empty() || line[0] == ';') return parsed;
  // A keyword must start the line, as the columns count from there; one
  // after blanks is said, as an editor may have indented it.
  if (line[0] == ' ' || line[0] == '\t') {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos) return parsed;
    const ColourLine moved = parse_colour_line(line.substr(at));
    if (moved.kind == ColourLine::Kind::kValid ||
        moved.kind == ColourLine::Kind::kInvalid) {
      parsed.kind = ColourLine::Kind::kIndented;
      parsed.role = moved.role;
      parsed.column = at;
    }
    return parsed;
  }
  if (line.starts_with("BANNER"sv)) {
    parsed.role = ColourRole::kBanner;
  } else if (line.starts_with("BOX"sv)) {
    parsed.role = ColourRole::kBox;
  } else if (line.starts_with("ADDRESSES"sv)) {
    parsed.role = ColourRole::kAddresses;
  } else {
    return without_keyword(line);
  }
  parsed.kind = ColourLine::Kind::kInvalid;
  if (line.size() <= kAttributeColumn) {
    parsed.column = line.size();
    return parsed;
  }
  for (const std::size_t column : {kForegroundColumn, kBackgroundColumn}) {
    if (!is_colour_digit(line[column])) {
      parsed.column = column;
      return parsed;
    }
  }
  if (!is_digit(line[kAttributeColumn])) {
    parsed.column = kAttributeColumn;
    return parsed;
  }
  parsed.kind = ColourLine::Kind::kValid;
  parsed.setting = {line[kAttributeColumn], line[kForegroundColumn],
                    line[kBackgroundColumn]};
  return parsed;
}

}  // namespace vemo::screen
