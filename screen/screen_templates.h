// The address screen: twelve fixed pieces of ANSI text in code page 437,
// each drawing one 80-cell row (RowKeep draws none), written one after
// another into NETADDR<node>.ANS. No piece ends in a line break: the DOS
// ANSI driver wraps after column 80 by itself, and the few LFs inside
// the pieces are there to step over the wrap with cursor save/restore.
// Those pieces (the top edge, the shadow and the row keeper) are the same
// on every screen; the other nine take the colours and the addresses.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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

// A template is a fixed number of bytes, changed in place but never in
// length: its size is part of its type.
template <std::size_t N>
using ScreenTemplate = std::array<char, N>;
using BoxRow = ScreenTemplate<box_row::kSize>;

// The nine templates a screen changes.
struct ScreenTemplates {
  ScreenTemplate<96> title_bar;
  ScreenTemplate<91> underline;
  ScreenTemplate<90> band;
  BoxRow box_top;
  BoxRow box_blank;
  BoxRow name_line;
  BoxRow handle_line;
  BoxRow box_bottom;
  ScreenTemplate<90> footer_bar;
};

// A template that nothing changes: its bytes, and the same as the screen
// file holds them, its one LF written as CR LF.
struct FixedTemplate {
  std::string_view bytes;
  std::string_view in_file;
};

inline constexpr std::size_t kTopEdgeSize = 106;
inline constexpr std::size_t kShadowSize = 108;
inline constexpr std::size_t kRowKeepSize = 7;
extern const FixedTemplate kTopEdge;
extern const FixedTemplate kShadow;
extern const FixedTemplate kRowKeep;

template <std::size_t N>
constexpr std::string_view view(const ScreenTemplate<N>& bytes) {
  return {bytes.data(), N};
}

// All twelve templates in the order TopEdge, TitleBar, Shadow, Underline,
// Band, BoxTop, BoxBlank, NameLine, HandleLine, BoxBottom, FooterBar,
// RowKeep, for code that checks every one of them.
inline std::array<std::string_view, 12> template_views(
    const ScreenTemplates& t) {
  return {kTopEdge.bytes,     view(t.title_bar),  kShadow.bytes,
          view(t.underline),  view(t.band),       view(t.box_top),
          view(t.box_blank),  view(t.name_line),  view(t.handle_line),
          view(t.box_bottom), view(t.footer_bar), kRowKeep.bytes};
}

// The templates with their default colours and empty address rows.
ScreenTemplates default_templates();

}  // namespace vemo::screen
