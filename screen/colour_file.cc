#include "screen/colour_file.h"

#include <algorithm>

namespace vemo::screen {
namespace {

constexpr char kCtrlZ = '\x1A';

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
  handler_(number_, line_);
  line_.clear();
}

ColourLine parse_colour_line(std::string_view line) {
  constexpr std::size_t kForegroundColumn = 25;
  constexpr std::size_t kBackgroundColumn = 31;
  constexpr std::size_t kAttributeColumn = 37;
  const auto is_colour_digit = [](char c) { return c >= '0' && c <= '7'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  ColourLine parsed;
  // Most lines are comments: a line that cannot begin a keyword is done
  // with at once.
  if (line.empty() || (line[0] != 'B' && line[0] != 'A')) return parsed;
  if (line.starts_with("BANNER")) {
    parsed.role = ColourRole::kBanner;
  } else if (line.starts_with("BOX")) {
    parsed.role = ColourRole::kBox;
  } else if (line.starts_with("ADDRESSES")) {
    parsed.role = ColourRole::kAddresses;
  } else {
    return parsed;  // a comment, an empty line, or no keyword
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

}  // namespace vemo::screen
