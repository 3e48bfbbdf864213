#include "screen/colour_file.h"

#include <algorithm>
#include <utility>

namespace vemo::screen {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kForegroundColumn = 25;
constexpr std::size_t kBackgroundColumn = 31;
constexpr std::size_t kAttributeColumn = 37;

bool is_colour_digit(char c) { return c >= '0' && c <= '7'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ColourFileLines::ColourFileLines(LineHandler handler)
    : handler_(std::move(handler)) {}

bool ColourFileLines::feed(std::string_view bytes) {
  if (ended_) return false;
  // Ctrl-Z ends the file: nothing after it is looked at.
  if (const std::size_t end = bytes.find(kCtrlZ); end != bytes.npos) {
    bytes = bytes.substr(0, end);
    ended_ = true;
  }
  // Most files and chunks hold no CR at all, and most lines lie wholly in
  // one chunk: those lines are handed over where they stand, uncopied.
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
      handler_(++number_, bytes.substr(0, std::min(lf, kLineColumns)));
    } else {
      keep(bytes.substr(0, lf));
      end_line();
    }
    bytes.remove_prefix(lf + 1);
  }
  return !ended_;
}

void ColourFileLines::keep(std::string_view piece) {
  // Runs between CRs are copied whole, as far as the line has room.
  while (!piece.empty() && line_.size() < kLineColumns) {
    const std::size_t cr = piece.find('\r');
    const std::string_view run = piece.substr(0, cr);
    line_.append(run.substr(0, kLineColumns - line_.size()));
    if (cr == piece.npos) break;
    piece.remove_prefix(cr + 1);
  }
}

void ColourFileLines::finish() {
  // Bytes after the last LF form a line; nothing after the last LF does
  // not. Whether Ctrl-Z came first does not matter.
  if (!line_.empty()) end_line();
  ended_ = true;
}

void ColourFileLines::end_line() {
  ++number_;
  handler_(number_, line_);
  line_.clear();
}

ColourLine parse_colour_line(std::string_view line) {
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

bool apply_colour_line(ScreenTemplates& templates, std::string_view line) {
  const ColourLine parsed = parse_colour_line(line);
  if (parsed.kind == ColourLine::Kind::kValid) {
    set_colours(templates, parsed.role, parsed.setting);
  }
  return parsed.kind != ColourLine::Kind::kInvalid;
}

}  // namespace vemo::screen
