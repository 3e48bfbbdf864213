#include "viewer/virtual_screen.h"

#include <algorithm>

namespace vemo::viewer {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kCtrlZ = '\x1A';
constexpr int kTabStop = 8;

// SAUCE: a 128-byte record at the very end of a file, beginning "SAUCE00",
// optionally preceded by "COMNT" and 64-byte comment lines; byte 104 of
// the record counts those lines.
constexpr std::size_t kSauceSize = 128;
constexpr std::size_t kSauceCommentCount = 104;
constexpr std::size_t kCommentLineSize = 64;
constexpr std::string_view kCommentId = "COMNT";

int parameter(const std::vector<int>& parameters, std::size_t index,
              int fallback) {
  return index < parameters.size() && parameters[index] > 0 ? parameters[index]
                                                            : fallback;
}

}  // namespace

std::string_view without_sauce(std::string_view bytes) {
  if (bytes.size() < kSauceSize ||
      !bytes.substr(bytes.size() - kSauceSize).starts_with("SAUCE00")) {
    return bytes;
  }
  const std::size_t comments = static_cast<unsigned char>(
      bytes[bytes.size() - kSauceSize + kSauceCommentCount]);
  bytes.remove_suffix(kSauceSize);
  const std::size_t block = kCommentId.size() + comments * kCommentLineSize;
  if (comments > 0 && bytes.size() >= block &&
      bytes.substr(bytes.size() - block).starts_with(kCommentId)) {
    bytes.remove_suffix(block);
  }
  return bytes;
}

const Cell& VirtualScreen::at(int row, int column) const {
  static const Cell blank;
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
      column >= kColumns) {
    return blank;
  }
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void VirtualScreen::play(std::string_view bytes) {
  bytes = without_sauce(bytes);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    switch (c) {
      case kCtrlZ:
        return;
      case '\r':
        column_ = 0;
        break;
      case '\n':
        line_feed();
        break;
      case '\b':
        column_ = std::max(0, column_ - 1);
        break;
      case '\t':
        column_ = std::min(kColumns - 1, (column_ / kTabStop + 1) * kTabStop);
        break;
      case '\f':
        erase_in_display(2);
        break;
      case kEscape:
        if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
          at = control_sequence(bytes, at + 2) - 1;
        }
        break;  // a lone ESC, or ESC and anything else, shows nothing
      default:
        // Other control bytes show nothing either; 127 is the house glyph.
        if (static_cast<unsigned char>(c) >= 0x20) put(c);
        break;
    }
  }
}

Row& VirtualScreen::row(int index) {
  index = std::min(index, kMaxRows - 1);
  while (static_cast<int>(rows_.size()) <= index) rows_.emplace_back();
  return rows_[static_cast<std::size_t>(index)];
}

void VirtualScreen::put(char glyph) {
  row(row_)[static_cast<std::size_t>(column_)] = {glyph, attributes_};
  // The DOS driver wraps as soon as the last column is written, not when
  // the next character arrives.
  if (++column_ == kColumns) {
    column_ = 0;
    line_feed();
  }
}

void VirtualScreen::line_feed() {
  if (row_ == kMaxRows - 1) {
    // Full: the top row scrolls away and everything moves up one.
    rows_.pop_front();
    rows_.emplace_back();
    saved_row_ = std::max(0, saved_row_ - 1);
    return;
  }
  ++row_;
  row(row_);
}

std::size_t VirtualScreen::control_sequence(std::string_view bytes,
                                            std::size_t at) {
  std::vector<int> parameters;
  int value = -1;  // no digits yet: the parameter takes its default
  bool is_private = false;
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c >= '0' && c <= '9') {
      value = std::min(9999, std::max(value, 0) * 10 + (c - '0'));
    } else if (c == ';') {
      parameters.push_back(value);
      value = -1;
    } else if (c == '?' || c == '=' || c == '>' || c == '<') {
      is_private = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;  // the final byte
    } else if (c < 0x20 || c > 0x7E) {
      return at;  // not a sequence after all: play the byte as usual
    }
  }
  if (at >= bytes.size()) return at;
  parameters.push_back(value);
  if (is_private) return at + 1;

  const int n = parameter(parameters, 0, 1);
  switch (bytes[at]) {
    case 'A':
      row_ = std::max(0, row_ - n);
      break;
    case 'B':
      // Down stops at the bottom of the screen: its 25 rows, or as many as
      // the file has filled.
      move_to(
          std::min(std::max(static_cast<int>(rows_.size()), kScreenRows) - 1,
                   row_ + n),
          column_);
      break;
    case 'C':
      column_ = std::min(kColumns - 1, column_ + n);
      break;
    case 'D':
      column_ = std::max(0, column_ - n);
      break;
    case 'H':
    case 'f':
      move_to(parameter(parameters, 0, 1) - 1, parameter(parameters, 1, 1) - 1);
      break;
    case 'J':
      erase_in_display(std::max(parameters[0], 0));
      break;
    case 'K':
      erase_in_line(std::max(parameters[0], 0));
      break;
    case 'm':
      select_graphic_rendition(parameters);
      break;
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':
      // Position only: the colours stay as they are now.
      move_to(saved_row_, saved_column_);
      break;
    default:
      break;  // anything else is skipped
  }
  return at + 1;
}

void VirtualScreen::select_graphic_rendition(
    const std::vector<int>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    if (p == 38 || p == 48) {
      // Extended colours (38;5;n, 38;2;r;g;b) are beyond a DOS screen:
      // skipped with their arguments.
      const int kind = i + 1 < parameters.size() ? parameters[i + 1] : 0;
      i += kind == 5 ? 2 : kind == 2 ? 4 : 1;
    } else if (p <= 0) {
      attributes_ = {};
    } else if (p == 1) {
      attributes_.bold = true;
    } else if (p == 5) {
      attributes_.blink = true;
    } else if (p == 7) {
      attributes_.reverse = true;
    } else if (p == 8) {
      attributes_.concealed = true;
    } else if (p == 22) {
      attributes_.bold = false;
    } else if (p == 25) {
      attributes_.blink = false;
    } else if (p >= 30 && p <= 37) {
      attributes_.foreground = static_cast<std::uint8_t>(p - 30);
      attributes_.bright = false;
    } else if (p >= 90 && p <= 97) {
      // The bright colours vemo's own console uses.
      attributes_.foreground = static_cast<std::uint8_t>(p - 90);
      attributes_.bright = true;
    } else if (p >= 40 && p <= 47) {
      attributes_.background = static_cast<std::uint8_t>(p - 40);
    }
  }
}

void VirtualScreen::erase_in_display(int mode) {
  if (mode == 2) {
    // A new, empty screen in the current background; the DOS driver also
    // homes the cursor.
    Row blank;
    for (Cell& cell : blank)
      cell.attributes.background = attributes_.background;
    rows_.assign(kScreenRows, blank);
    move_to(0, 0);
  } else if (mode == 0) {
    erase(row_, column_, kColumns - 1);
    for (int r = row_ + 1; r < static_cast<int>(rows_.size()); ++r) {
      erase(r, 0, kColumns - 1);
    }
  } else if (mode == 1) {
    for (int r = 0; r < row_; ++r) erase(r, 0, kColumns - 1);
    erase(row_, 0, column_);
  }
}

void VirtualScreen::erase_in_line(int mode) {
  if (mode == 0) erase(row_, column_, kColumns - 1);
  if (mode == 1) erase(row_, 0, column_);
  if (mode == 2) erase(row_, 0, kColumns - 1);
}

void VirtualScreen::erase(int row_index, int from_column, int to_column) {
  Row& r = row(row_index);
  // Erased cells take the current background, as on a DOS screen.
  Cell blank;
  blank.attributes.background = attributes_.background;
  for (int c = from_column; c <= to_column; ++c) {
    r[static_cast<std::size_t>(c)] = blank;
  }
}

void VirtualScreen::move_to(int row_index, int column) {
  row_ = std::clamp(row_index, 0, kMaxRows - 1);
  column_ = std::clamp(column, 0, kColumns - 1);
  row(row_);
}

}  // namespace vemo::viewer
