#include "screen/load_colour_file.h"

#include <array>
#include <string>

#include "screen/colour_file.h"

namespace vemo::screen {

void load_colour_file(const platform::Environment& environment,
                      platform::FileSystem& files, Notes& notes,
                      const radata::BoardPath& path,
                      ScreenTemplates& templates) {
  constexpr std::string_view kDefaults =
      "Unable to open VEMO colour configuration file - using defaults...";
  // Without "/C" there is no file to say anything about but that, and
  // nothing is amiss: no colour file was asked for.
  if (path.dos_path.empty()) {
    notes.note(kDefaults, NoteKind::kRoutine);
    return;
  }
  auto file = radata::open_board_file(environment, files, path);
  if (!file) {
    notes.note(file.error());
    notes.note(kDefaults);
    return;
  }
  notes.note(
      "Using colour configuration file - " + radata::visible(path.dos_path),
      NoteKind::kRoutine);

  ColourFileLines lines([&](int number, std::string_view line) {
    if (!apply_colour_line(templates, line)) {
      notes.note("Colour configuration line " + std::to_string(number) +
                 " not valid - ignored...");
    }
  });
  std::array<char, 4096> buffer;
  while (true) {
    const auto got = (*file)->read(buffer.data(), buffer.size());
    // A read error ends the file where it stands, as end of file would;
    // what was read so far is used.
    if (!got) {
      notes.note(radata::where_and_why(path.dos_path, got.error()));
      break;
    }
    if (*got == 0 || !lines.feed(std::string_view(buffer.data(), *got))) break;
  }
  lines.finish();
}

}  // namespace vemo::screen
