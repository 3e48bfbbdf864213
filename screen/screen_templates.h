// The address screen: twelve fixed pieces of ANSI text in code page 437,
// each drawing one 80-cell row (RowKeep draws none), written one after
// another into NETADDR<node>.ANS. No piece ends in a line break: the DOS
// ANSI driver wraps after column 80 by itself, and the few LFs inside
// the pieces are there to step over the wrap with cursor save/restore.
#pragma once

#include <cstddef>
#include <string>

namespace vemo::screen {

// A colour sequence is the ten bytes ESC "[" a ";" ff ";" bb "m": one
// attribute character, two foreground and two background characters.
inline constexpr std::size_t kColourSequenceSize = 10;
inline constexpr std::size_t kAttributeAt = 2;
inline constexpr std::size_t kForegroundAt = 4;
inline constexpr std::size_t kBackgroundAt = 7;

// Where colour sequences stand in the templates that carry one.
inline constexpr std::size_t kTitleBarColourAt = 6;
inline constexpr std::size_t kBandColourAt = 0;
inline constexpr std::size_t kFooterBarColourAt = 0;

// A box row: margin, edge, 70-cell interior, edge, margin, with the
// colour sequences C1 to C5 in front of the pieces.
namespace box_row {
inline constexpr std::size_t kSize = 130;
inline constexpr std::size_t kC1 = 0;
inline constexpr std::size_t kC2 = 14;
inline constexpr std::size_t kC3 = 25;
inline constexpr std::size_t kInteriorAt = 35;
inline constexpr std::size_t kInteriorCells = 70;
inline constexpr std::size_t kC4 = 105;
inline constexpr std::size_t kC5 = 116;
}  // namespace box_row

struct ScreenTemplates {
  std::string top_edge;
  std::string title_bar;
  std::string shadow;
  std::string underline;
  std::string band;
  std::string box_top;
  std::string box_blank;
  std::string name_line;
  std::string handle_line;
  std::string box_bottom;
  std::string footer_bar;
  std::string row_keep;
};

// The templates with their default colours and empty address rows.
ScreenTemplates default_templates();

}  // namespace vemo::screen
