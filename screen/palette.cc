#include "screen/palette.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "dosformats/visible.h"
#include "screen/colour_file.h"

namespace vemo::screen {
namespace {

using radata::NoteKind;

// The palette's entry for `role`.
template <typename P>
auto& role_setting(P& palette, ColourRole role) {
  switch (role) {
    case ColourRole::kBanner:
      return palette.banner;
    case ColourRole::kBox:
      return palette.box;
    case ColourRole::kAddresses:
      break;
  }
  return palette.addresses;
}

// What is wrong with the invalid line `line` (see ColourLine::column): at
// which column, what it holds, and what belongs there.
std::string why_not_valid(std::string_view line, std::size_t column) {
  // A tab looks like the blanks up to the column in an editor that expands
  // it, but counts as one character.
  if (const std::size_t tab = line.find('\t');
      tab != std::string_view::npos && tab <= column) {
    return "a tab at column " + std::to_string(tab) +
           ": the columns count characters; use blanks";
  }
  if (column >= line.size()) {
    return "it is " + std::to_string(line.size()) +
           " characters long, too short for the attribute at column " +
           std::to_string(kAttributeColumn);
  }
  const char held = line[column];
  const std::string holds =
      held == ' ' ? "a blank"
                  : "\"" + dosformats::visible(line.substr(column, 1)) + "\"";
  const bool colour =
      column == kForegroundColumn || column == kBackgroundColumn;
  const std::string_view belongs = column == kForegroundColumn
                                       ? "a foreground colour"
                                   : colour ? "a background colour"
                                            : "the attribute";
  return "column " + std::to_string(column) + " holds " + holds + ", where " +
         std::string(belongs) +
         " goes: " + (colour ? "0 to 7" : "0 normal or 1 bright");
}

}  // namespace

void read_colour_line(Palette& palette, int number, std::string_view line) {
  // Most lines are comments or empty, and a 386 reads a large file line
  // by line: those are done with first (a byte-order mark is neither).
  if (line.empty() || line.front() == ';') return;
  // An editor that saves UTF-8 may put a byte-order mark in front of the
  // first line, which would hide its keyword.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (number == 1 && line.starts_with(kByteOrderMark)) {
    palette.notes.push_back(
        {"Colour configuration file begins with a UTF-8 byte-order mark - "
         "skipped...",
         NoteKind::kRoutine});
    line.remove_prefix(kByteOrderMark.size());
  }
  const ColourLine parsed = parse_colour_line(line);
  // Made only for a line worth a note: most lines are comments, and a
  // 386 reads a large file line by line.
  const auto start = [number] {
    return "Colour configuration line " + std::to_string(number);
  };
  switch (parsed.kind) {
    case ColourLine::Kind::kIgnored:
      break;
    case ColourLine::Kind::kInvalid:
      if (++palette.invalid_lines <= kMostNamedLines) {
        palette.notes.push_back({start() + " not valid - " +
                                     why_not_valid(line, parsed.column) +
                                     " - ignored...",
                                 NoteKind::kProblem});
      }
      break;
    case ColourLine::Kind::kLookalike:
      // Counted with the invalid lines, so that a file of them takes no
      // more room than ten.
      if (++palette.invalid_lines <= kMostNamedLines) {
        palette.notes.push_back(
            {start() + " begins with \"" + dosformats::visible(parsed.word) +
                 "\", not the keyword " + std::string(keyword_of(parsed.role)) +
                 " (in capitals) - ignored...",
             NoteKind::kProblem});
      }
      break;
    case ColourLine::Kind::kIndented:
      if (++palette.invalid_lines <= kMostNamedLines) {
        palette.notes.push_back(
            {start() + " not valid - keyword not at the start of the line (" +
                 std::string(keyword_of(parsed.role)) + " at column " +
                 std::to_string(parsed.column) + ") - ignored...",
             NoteKind::kProblem});
      }
      break;
    case ColourLine::Kind::kValid:
      role_setting(palette, parsed.role) = parsed.setting;
      break;
  }
}

void end_colour_lines(Palette& palette) {
  if (palette.invalid_lines <= kMostNamedLines) return;
  palette.notes.push_back(
      {std::to_string(palette.invalid_lines - kMostNamedLines) +
           " more colour configuration lines not valid - ignored...",
       NoteKind::kProblem});
}

Palette load_palette(const platform::Environment& environment,
                     const radata::BoardRoot& root,
                     const radata::BoardPath& path) {
  Palette palette;
  const auto note = [&](std::string text, NoteKind kind = NoteKind::kProblem) {
    palette.notes.push_back({std::move(text), kind});
  };
  constexpr std::string_view kDefaults =
      "Unable to open VEMO colour configuration file - using defaults...";
  // Without "/C" there is no file to say anything about but that, and
  // nothing is amiss: no colour file was asked for.
  if (path.dos_path.empty()) {
    note(std::string(kDefaults), NoteKind::kRoutine);
    return palette;
  }
  auto file = radata::open_board_file(environment, root, path);
  if (!file) {
    note(file.error());
    note(std::string(kDefaults));
    return palette;
  }
  note(
      "Using colour configuration file - " + dosformats::visible(path.dos_path),
      NoteKind::kRoutine);

  ColourFileLines lines([&palette](int number, std::string_view line) {
    read_colour_line(palette, number, line);
  });
  // A colour file is a few lines; a limit keeps a huge file (or one that
  // grows while it is read) from holding the run up.
  constexpr std::size_t kMostBytesRead = std::size_t{1} << 20;
  std::size_t read_so_far = 0;
  // On the heap, off the stack that DOS keeps small, and not filled
  // before it is read into.
  constexpr std::size_t kPiece = 4096;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
  while (true) {
    if (read_so_far == kMostBytesRead) {
      const auto more = (*file)->read(buffer.get(), 1);
      if (more && *more > 0) {
        note(dosformats::visible(path.dos_path) +
             " is larger than 1 MiB - the rest of it is ignored...");
      }
      break;
    }
    const auto got = (*file)->read(
        buffer.get(), std::min(kPiece, kMostBytesRead - read_so_far));
    // A read error ends the file where it stands, as end of file would;
    // what was read so far is used.
    if (!got) {
      note(radata::where_and_why(path.dos_path, got.error(), path.setting));
      break;
    }
    read_so_far += *got;
    if (*got == 0 || !lines.feed(std::string_view(buffer.get(), *got))) break;
  }
  lines.finish();
  end_colour_lines(palette);
  return palette;
}

void apply_palette(ScreenTemplates& templates, const Palette& palette) {
  for (const ColourRole role :
       {ColourRole::kBanner, ColourRole::kBox, ColourRole::kAddresses}) {
    if (const auto& setting = role_setting(palette, role)) {
      set_colours(templates, role, *setting);
    }
  }
}

}  // namespace vemo::screen
