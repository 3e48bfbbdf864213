#include "screen/screen_templates.h"

#include <cstdlib>

#include "dosformats/dos_text.h"

namespace vemo::screen {
namespace {

// Code-page-437 glyphs the screen is drawn with.
constexpr char kLowerHalf = '\xDC';   // 220
constexpr char kLeftHalf = '\xDD';    // 221
constexpr char kRightHalf = '\xDE';   // 222
constexpr char kUpperHalf = '\xDF';   // 223
constexpr char kBlankGlyph = '\xFF';  // 255, shows as a blank

constexpr std::string_view kSaveCursor = "\x1b[s";
constexpr std::string_view kRestoreCursor = "\x1b[u";
constexpr std::string_view kColumnOne = "\x1b[255D";
constexpr std::string_view kReset = "\x1b[0m";

// Fills a template at compile time; a piece too many or too few stops the
// build, so every template has exactly its size: the constant evaluation
// reaches std::abort(), which no constant expression may call (a throw
// would say the same, but the DOS build has no exceptions).
template <std::size_t N>
class Filler {
 public:
  constexpr Filler& text(std::string_view bytes) {
    for (char c : bytes) put(c);
    return *this;
  }
  constexpr Filler& repeat(std::size_t count, char c) {
    while (count-- > 0) put(c);
    return *this;
  }
  // A colour sequence ESC "[" a;ff;bb "m".
  constexpr Filler& colour(std::string_view attribute_foreground_background) {
    return text("\x1b[").text(attribute_foreground_background).text("m");
  }
  constexpr ScreenTemplate<N> done() const {
    if (at_ != N) std::abort();  // the template is shorter than its size
    return bytes_;
  }

 private:
  constexpr void put(char c) {
    if (at_ == N) std::abort();  // the template is longer than its size
    bytes_[at_++] = c;
  }

  ScreenTemplate<N> bytes_{};
  std::size_t at_ = 0;
};

constexpr BoxRow make_box_row(std::string_view c3, std::size_t interior_glyphs,
                              char interior_glyph, std::string_view margin) {
  return Filler<box_row::kSize>()
      .colour("1;30;42")
      .repeat(4, ' ')
      .colour("1;30;42")
      .repeat(1, kRightHalf)
      .colour(c3)
      .repeat(interior_glyphs, interior_glyph)
      .colour("1;37;42")
      .repeat(1, kLeftHalf)
      .colour("1;37;42")
      .text(margin)
      .done();
}

// The three templates with an LF. Save, LF and restore make sure a row
// exists below the cursor (the screen scrolls if need be) without moving
// it; the top edge does so before its last 18 cells, RowKeep after each
// box row.
constexpr ScreenTemplate<kTopEdgeSize> kTopEdgeBytes =
    Filler<kTopEdgeSize>()
        .text("\x1b[40m\x1b[2J\x1b[0;1m")
        .repeat(62, kLowerHalf)
        .text(kSaveCursor)
        .text("\n")
        .text(kRestoreCursor)
        .repeat(18, kLowerHalf)
        .text(kReset)
        .done();
constexpr ScreenTemplate<kShadowSize> kShadowBytes =
    Filler<kShadowSize>()
        .text(kColumnOne)
        .text("\x1b[0;1;30m")
        .repeat(62, kUpperHalf)
        .text("\n\x1b[A\x1b[62C")
        .repeat(18, kUpperHalf)
        .text(kReset)
        .done();
constexpr ScreenTemplate<kRowKeepSize> kRowKeepBytes = Filler<kRowKeepSize>()
                                                           .text(kSaveCursor)
                                                           .text("\n")
                                                           .text(kRestoreCursor)
                                                           .done();

// Each of them holds one LF, which the file holds as CR LF: worked out
// here, once, rather than on every screen.
constexpr auto kTopEdgeInFile = dosformats::dos_text<kTopEdgeBytes>();
constexpr auto kShadowInFile = dosformats::dos_text<kShadowBytes>();
constexpr auto kRowKeepInFile = dosformats::dos_text<kRowKeepBytes>();

constexpr ScreenTemplates make_default_templates() {
  constexpr char kBlankMargin[] = {' ', ' ', ' ', kBlankGlyph, '\0'};
  const BoxRow address_row = make_box_row("1;31;40", 70, ' ', kBlankMargin);
  return {
      .title_bar = Filler<96>()
                       .text(kColumnOne)
                       .colour("1;37;42")
                       .repeat(27, ' ')
                       .text("Your Internet Address(es)")
                       .repeat(28, ' ')
                       .done(),
      .underline = Filler<91>()
                       .text("\x1b[1;40m")
                       .repeat(80, kLowerHalf)
                       .text(kReset)
                       .done(),
      .band = Filler<90>().colour("1;37;42").repeat(80, ' ').done(),
      .box_top = make_box_row("1;30;40", 70, kUpperHalf, kBlankMargin),
      .box_blank = make_box_row("0;31;40", 70, ' ', "    "),
      .name_line = address_row,
      .handle_line = address_row,
      .box_bottom = make_box_row("1;37;40", 70, kLowerHalf, kBlankMargin),
      .footer_bar = Filler<90>()
                        .colour("1;37;42")
                        .repeat(37, ' ')
                        .text("VEMO")
                        .repeat(39, ' ')
                        .done(),
  };
}

constexpr ScreenTemplates kDefaultTemplates = make_default_templates();

}  // namespace

const FixedTemplate kTopEdge{view(kTopEdgeBytes), view(kTopEdgeInFile)};
const FixedTemplate kShadow{view(kShadowBytes), view(kShadowInFile)};
const FixedTemplate kRowKeep{view(kRowKeepBytes), view(kRowKeepInFile)};

ScreenTemplates default_templates() { return kDefaultTemplates; }

}  // namespace vemo::screen
