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

}  // namespace

std::string plain_screen_bytes(const ScreenTemplates& t, bool no_handles) {
  // The title centred as place_address centres an address.
  std::string title(box_row::kInteriorCells, ' ');
  title.replace((box_row::kInteriorCells + 2 - kTitle.size()) / 2,
                kTitle.size(), kTitle);
  const std::string blank(box_row::kInteriorCells, ' ');
  std::string file;
  edge(file);
  row(file, title);
  edge(file);
  row(file, blank);
  row(file, interior(t.name_line));
  if (!no_handles) row(file, interior(t.handle_line));
  row(file, blank);
  edge(file);
  return file;
}

}  // namespace vemo::screen
