#include "screen/colour_file.h"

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
  for (char c : bytes) {
    if (ended_) break;
    if (c == kCtrlZ) {
      ended_ = true;
    } else if (c == '\n') {
      end_line();
    } else if (c != '\r' && line_.size() < kLineColumns) {
      line_.push_back(c);
    }
  }
  return !ended_;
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
  if (line.starts_with("BANNER")) {
    parsed.role = ColourRole::kBanner;
  } else if (line.starts_with("BOX")) {
    parsed.role = ColourRole::kBox;
  } else if (line.starts_with("ADDRESSES")) {
    parsed.role = ColourRole::kAddresses;
  } else {
    return parsed;  // comments and empty lines fall here too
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
