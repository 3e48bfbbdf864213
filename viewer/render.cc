#include "viewer/render.h"

#include "dosformats/cp437.h"
#include "dosformats/visible.h"

namespace vemo::viewer {
namespace {

// Code page 437 draws a house at 127, which UTF-8 would take for DEL.
constexpr std::string_view kHouse = "\xE2\x8C\x82";  // U+2302

// A concealed cell shows as a blank, as a DOS ANSI driver draws it.
void append_glyph(std::string& out, const Cell& cell) {
  const char glyph = cell.attributes.concealed ? ' ' : cell.glyph;
  if (glyph == '\x7F') {
    out += kHouse;
  } else {
    dosformats::append_cp437_as_utf8(out, std::string_view(&glyph, 1));
  }
}

bool is_empty(const Row& row) {
  for (const Cell& cell : row) {
    if (!(cell == Cell{})) return false;
  }
  return true;
}

// The SGR sequence for `a`, bold shown as the bright colour as on a DOS
// screen, reverse as swapped colours.
std::string sgr(const Attributes& a) {
  const int foreground = a.reverse ? a.background : a.foreground;
  const int background = a.reverse ? a.foreground : a.background;
  std::string sequence = "\x1b[0;";
  if (a.blink) sequence += "5;";
  sequence += std::to_string((a.bold || a.bright ? 90 : 30) + foreground);
  sequence += ";" + std::to_string(40 + background) + "m";
  return sequence;
}

}  // namespace

std::string render(const VirtualScreen& screen, ViewMode mode) {
  const auto& rows = screen.rows();
  std::size_t shown = rows.size();
  while (shown > 0 && is_empty(rows[shown - 1])) --shown;

  std::string out;
  for (std::size_t r = 0; r < shown; ++r) {
    const Row& row = rows[r];
    if (mode == ViewMode::kCharacters) {
      std::size_t end = row.size();
      while (end > 0 &&
             (row[end - 1].glyph == ' ' || row[end - 1].attributes.concealed)) {
        --end;
      }
      for (std::size_t c = 0; c < end; ++c) append_glyph(out, row[c]);
    } else {
      bool first = true;
      Attributes current;
      for (const Cell& cell : row) {
        if (first || !(cell.attributes == current)) {
          out += sgr(cell.attributes);
          current = cell.attributes;
          first = false;
        }
        append_glyph(out, cell);
      }
      out += "\x1b[0m";
    }
    out += '\n';
  }
  return out;
}

std::string render_plain_text(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string line(bytes.substr(0, end));
    std::erase(line, '\r');
    dosformats::append_cp437_as_utf8(out, dosformats::visible(line));
    out += '\n';
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  return out;
}

}  // namespace vemo::viewer
