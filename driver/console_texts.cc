#include "driver/console_texts.h"

#include <algorithm>
#include <array>

#include "driver/build_texts.h"

namespace vemo::driver {
namespace {

using platform::Console;
namespace texts = build_texts;

// Fixed texts joined into one at compile time, so that each run of text
// between two colour changes reaches the console in one piece rather than
// a call for each part.
template <const std::string_view&... Parts>
constexpr auto kJoined = [] {
  std::array<char, (Parts.size() + ...)> bytes{};
  std::size_t at = 0;
  ((std::copy(Parts.begin(), Parts.end(), bytes.begin() + at),
    at += Parts.size()),
   ...);
  return bytes;
}();

template <const std::string_view&... Parts>
constexpr std::string_view joined() {
  return {kJoined<Parts...>.data(), kJoined<Parts...>.size()};
}

constexpr std::string_view kNoBreak = "";
constexpr std::string_view kNewLine = "\n\r";
constexpr std::string_view kBlankLine = "\n\n\r";
constexpr std::string_view kBlank = " ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kVersionMark = "v";

void print_in(Console& console, int colour, std::string_view text) {
  console.set_colour(colour);
  console.print(text);
}

// A bullet in dark grey after `LineBreak`: how every status line, and
// most lines of the blocks, begin.
template <const std::string_view& LineBreak>
void bullet_line(Console& console) {
  print_in(console, colour::kDarkGrey, joined<LineBreak, kBlank, kBullet>());
}

void contact_line(Console& console, std::string_view label,
                  std::string_view value) {
  bullet_line<kNewLine>(console);
  print_in(console, colour::kLightCyan, label);
  print_in(console, colour::kWhite, value);
}

void node_line(Console& console, std::string_view what, std::string_view value,
               std::string_view suffix) {
  console.set_colour(colour::kCyan);
  console.print("\r\n             ");
  console.print(what);
  console.print(value);
  console.print(suffix);
}

}  // namespace

void show_title(Console& console) {
  bullet_line<kNoBreak>(console);
  print_in(console, colour::kLightCyan,
           joined<kBlank, texts::kTitle, kBlank>());
  console.set_colour(colour::kLightBlue);
  if constexpr (texts::kReleaseStage.starts_with("BETA")) {
    console.print(joined<kVersionMark, texts::kTitleVersion>());
    print_in(console, colour::kWhite + platform::kBlink, "\xE1\r\n");
  } else if constexpr (texts::kReleaseStage.starts_with("GAMMA")) {
    console.print(joined<kVersionMark, texts::kTitleVersion>());
    print_in(console, colour::kWhite, "\xE2\r\n");
  } else {
    console.print(joined<kVersionMark, texts::kTitleVersion, kLineEnd>());
  }
  bullet_line<kNoBreak>(console);
  console.print(" (c)");
  print_in(console, colour::kCyan, joined<kBlank, texts::kCredit, kBlank>());
  print_in(console, colour::kLightBlue, joined<texts::kYears, kLineEnd>());
}

void show_usage(Console& console) {
  bullet_line<kNewLine>(console);
  print_in(console, colour::kLightGrey, " Usage - ");
  print_in(console, colour::kWhite, "VEMO nodenumber hostname options\n\n\r");
  print_in(console, colour::kLightGrey, "   eg...   VEMO 1 @");
  console.print(texts::kExampleHost);
  console.print(" /Cc:\\ra\\vemo.col");
  print_in(console, colour::kWhite, "\r\n\n   Options...");
  print_in(console, colour::kLightGrey,
           "\r\n\n   /C<filespec>    - Full path & name of colour config "
           "file.  Do NOT include <>");
  print_in(console, colour::kLightGrey,
           "\r\n   /NOHANDLES      - Do not generate 'handle' internet "
           "address");
  print_in(console, colour::kWhite,
           "\r\n\n   (NB:  Options ARE case sensitive)");
}

void show_contact(Console& console) {
  bullet_line<kBlankLine>(console);
  print_in(console, colour::kLightGrey, " Contacting Quillmere Software...");
  contact_line(console, " BBS     - ", texts::kBbsName);
  node_line(console, "Node 1 - ", texts::kNode1Phone, " - 33.6k");
  node_line(console, "Node 2 - ", texts::kNode2Phone, " - 33.6k");
  node_line(console, "FidoNet ", texts::kFidoNetAddress, " - 24 hours");
  contact_line(console, " FAX     - ", texts::kFaxNumber);
  contact_line(console, " Email   - ", texts::kEmail);
  contact_line(console, " WWW     - ", texts::kWeb);
  console.print("\r");
}

void show_status(Console& console, std::string_view text) {
  bullet_line<kNewLine>(console);
  print_in(console, colour::kGreen, " ");
  console.print(text);
  console.set_colour(colour::kBlue);
}

}  // namespace vemo::driver
