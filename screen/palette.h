// The sysop's colour file, read once into the colours of the three roles.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "radata/board_path.h"
#include "radata/note.h"
#include "screen/screen_templates.h"
#include "screen/set_colours.h"

namespace vemo::screen {

struct Palette {
  // The last valid line of each role, where the file has one; a role
  // without keeps the screen's own colours.
  std::optional<ColourSetting> banner;
  std::optional<ColourSetting> box;
  std::optional<ColourSetting> addresses;
  // What reading the file had to say, in order: the file used, or why the
  // defaults stand; a line that cannot be read; a read error; a file too
  // large; how many more lines could not be read.
  std::vector<radata::Note> notes;
  // How many keyword lines could not be read: the first kMostNamedLines
  // are named each in a note, the rest counted in one, so that a file of
  // a thousand bad lines takes no more memory than one of ten.
  int invalid_lines = 0;

  bool operator==(const Palette&) const = default;
};

// Reads the colour file at `path` (from "/C"; an empty DOS path when none
// was given). A missing or unreadable file is no error: the defaults
// stand, after a note that says where and why. A keyword line that cannot
// be read is left out, and a note names it; a read error ends the file
// where it stands, with a note. At most 1 MiB is read.
Palette load_palette(const platform::Environment& environment,
                     const radata::BoardRoot& root,
                     const radata::BoardPath& path);

inline constexpr int kMostNamedLines = 10;

// Takes line `number` of the colour file into `palette`: a valid line sets
// its role's colours, over any earlier line's; a keyword line that cannot
// be read adds a note that names it, while fewer than kMostNamedLines did.
void read_colour_line(Palette& palette, int number, std::string_view line);
// After the last line: a note that counts the lines that could not be
// read but were not named.
void end_colour_lines(Palette& palette);

// Recolours `templates` with the roles `palette` sets.
void apply_palette(ScreenTemplates& templates, const Palette& palette);

}  // namespace vemo::screen
