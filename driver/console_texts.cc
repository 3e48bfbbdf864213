/*
 * Writes the title, usage, contact and status blocks to a console as a run of colour changes and
 * prints. The current colour is state shared by all these functions: each print uses whatever was
 * set last, so the order of calls matters. The title ends with a line break, while the other
 * blocks open with their own, so they can follow text that stopped in mid-line.
 */
#include "driver/console_texts.h"

#include "driver/build_texts.h"

namespace vemo::driver {
namespace {

using namespace std::string_view_literals;

using platform::Console;
namespace texts = build_texts;

// What a bullet line starts with: nothing, a new line, or a blank line.
// The console's LF goes before its CR, as the program has always written
// them.
constexpr std::string_view kNoBreak = "";
constexpr std::string_view kNewLine = "\n\r";
constexpr std::string_view kBlankLine = "\n\n\r";

// The colour stays set on return, and show_usage relies on that for the pieces it prints directly.
void print_in(Console& console, int colour, std::string_view text) {
  console.set_colour(colour);
  console.print(text);
}

// A bullet in dark grey after `line_break`: how every status line, and
// most lines of the blocks, begin.
void bullet_line(Console& console, std::string_view line_break) {
  console.set_colour(colour::kDarkGrey);
  console.print(line_break);
  console.print(" "sv);
  console.print(kBullet);
}

void contact_line(Console& console, std::string_view label,
                  std::string_view value) {
  bullet_line(console, kNewLine);
  print_in(console, colour::kLightCyan, label);
  print_in(console, colour::kWhite, value);
}

// The 13 blanks put `what` under the values of contact_line: a blank and the bullet take 2
// columns, and a label such as " BBS     - " takes 11.
void node_line(Console& console, std::string_view what, std::string_view value,
               std::string_view suffix) {
  console.set_colour(colour::kCyan);
  console.print("\r\n             "sv);
  console.print(what);
  console.print(value);
  console.print(suffix);
}

}  // namespace

void show_title(Console& console) {
  bullet_line(console, kNoBreak);
  console.set_colour(colour::kLightCyan);
  console.print(" "sv);
  console.print(texts::kTitle);
  console.print(" "sv);
  console.set_colour(colour::kLightBlue);
  console.print("v"sv);
  console.print(texts::kTitleVersion);
  // Chosen at compile time by a case-sensitive prefix, so a stage of "BETA 2" would take the first
  // branch. Each branch ends the line, which is why the next bullet needs no break. The glyphs are
  // code page 437's beta and gamma.
  if constexpr (texts::kReleaseStage.starts_with("BETA")) {
    print_in(console, colour::kWhite + platform::kBlink, "\xE1\r\n"sv);
  } else if constexpr (texts::kReleaseStage.starts_with("GAMMA")) {
    print_in(console, colour::kWhite, "\xE2\r\n"sv);
  } else {
    console.print("\r\n"sv);
  }
  bullet_line(console, kNoBreak);
  console.print(" (c)"sv);
  console.set_colour(colour::kCyan);
  console.print(" "sv);
  console.print(texts::kCredit);
  console.print(" "sv);
  print_in(console, colour::kLightBlue, texts::kYears);
  console.print("\r\n"sv);
}

void show_usage(Console& console) {
  bullet_line(console, kNewLine);
  print_in(console, colour::kLightGrey, " Usage - "sv);
  print_in(console, colour::kWhite, "VEMO nodenumber hostname options\n\n\r"sv);
  print_in(console, colour::kLightGrey, "   eg...   VEMO 1 @"sv);
  console.print(texts::kExampleHost);
  console.print(" /Cc:\\ra\\vemo.col"sv);
  print_in(console, colour::kWhite, "\r\n\n   Options..."sv);
  print_in(console, colour::kLightGrey,
           "\r\n\n   /C<filespec>    - Full path & name of colour config "
           "file.  Do NOT include <>");
  print_in(console, colour::kLightGrey,
           "\r\n   /NOHANDLES      - Do not generate 'handle' internet "
           "address");
  print_in(console, colour::kLightGrey,
           "\r\n   /ASC            - Also generate plain text (non-ANSI) "
           "screen - NETADDRx.ASC");
  print_in(console, colour::kWhite,
           "\r\n\n   (NB:  Options ARE case sensitive)");
}

void show_contact(Console& console) {
  // The first line feed ends the line that the usage text or fatal message left open; the second
  // leaves a blank one.
  bullet_line(console, kBlankLine);
  print_in(console, colour::kLightGrey, " Contacting Quillmere Software..."sv);
  contact_line(console, " BBS     - ", texts::kBbsName);
  node_line(console, "Node 1 - ", texts::kNode1Phone, " - 33.6k");
  node_line(console, "Node 2 - ", texts::kNode2Phone, " - 33.6k");
  node_line(console, "FidoNet ", texts::kFidoNetAddress, " - 24 hours");
  contact_line(console, " FAX     - ", texts::kFaxNumber);
  contact_line(console, " Email   - ", texts::kEmail);
  contact_line(console, " WWW     - ", texts::kWeb);
  // Returns to column 0 without a line feed, so a caller must add one or its next text overwrites
  // the WWW line.
  console.print("\r"sv);
}

// No break follows `text`; the next status line or contact block brings its own.
void show_status(Console& console, std::string_view text) {
  bullet_line(console, kNewLine);
  print_in(console, colour::kGreen, " "sv);
  console.print(text);
  console.set_colour(colour::kBlue);
}

}  // namespace vemo::driver
