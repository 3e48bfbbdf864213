#include "screen/plain_screen.h"

#include <string_view>

namespace vemo::screen {
namespace {

constexpr std::string_view kMargin = "    ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTitle = "Your Internet Address(es)";

void edge(std::string& file) {
  file.append(kMargin).append(1, '+');
  file.append(box_row::kInteriorCells, '-');
  file.append(1, '+').append(kLineEnd);
}

// A row of the box around `interior`, 70 cells.
void row(std::string& file, std::string_view interior) {
  file.append(kMargin).append(1, '|');
  file.append(interior);
  file.append(1, '|').append(kLineEnd);
}

// An address row's interior, as the ANSI screen holds it.
std::string_view interior(const BoxRow& address_row) {
  return view(address_row)
      .substr(box_row::kInteriorAt, box_row::kInteriorCells);
}

// The frame's top: an edge, the title row and an edge again.
void heading(std::string& file) {
  // The title centred as place_address centres an address.
  std::string title(box_row::kInteriorCells, ' ');
  title.replace((box_row::kInteriorCells + 2 - kTitle.size()) / 2,
                kTitle.size(), kTitle);
  edge(file);
  row(file, title);
  edge(file);
}

}  // namespace

bool is_plain_screen(std::string_view bytes) {
  std::string top;
  heading(top);
  std::string bottom;
  edge(bottom);
  constexpr std::size_t kRowBytes =
      kMargin.size() + 1 + box_row::kInteriorCells + 1 + kLineEnd.size();
  if (bytes.size() > kMostPlainScreenBytes ||
      bytes.size() < top.size() + bottom.size() || !bytes.starts_with(top) ||
      !bytes.ends_with(bottom)) {
    return false;
  }
  // Between them, three or four rows of the box: a blank row, the name's,
  // the handle's where it is shown, a blank row.
  std::string_view rows = bytes.substr(top.size());
  rows.remove_suffix(bottom.size());
  if (rows.size() != 3 * kRowBytes && rows.size() != 4 * kRowBytes) {
    return false;
  }
  for (; !rows.empty(); rows.remove_prefix(kRowBytes)) {
    const std::string_view one = rows.substr(0, kRowBytes);
    if (!one.starts_with(kMargin) || one[kMargin.size()] != '|' ||
        !one.ends_with(std::string("|").append(kLineEnd))) {
      return false;
    }
  }
  return true;
}

std::string plain_screen_bytes(const ScreenTemplates& t, bool no_handles) {
  const std::string blank(box_row::kInteriorCells, ' ');
  std::string file;
  heading(file);
  row(file, blank);
  row(file, interior(t.name_line));
  if (!no_handles) row(file, interior(t.handle_line));
  row(file, blank);
  edge(file);
  return file;
}

}  // namespace vemo::screen
