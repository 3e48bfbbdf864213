// Reading the sysop's colour file and recolouring the templates with it.
#pragma once

#include "platform/environment.h"
#include "platform/file_system.h"
#include "radata/board_path.h"
#include "screen/notes.h"
#include "screen/screen_templates.h"

namespace vemo::screen {

// Notes whether the colour file at `path` (from "/C"; an empty DOS path
// when none was given) is used, and applies each of its valid lines to
// `templates`. A missing or unreadable file is no error: the defaults
// stand, after a note that says where and why. A keyword line that cannot
// be read is not applied, and a note names it; a read error ends the file
// where it stands, with a note.
void load_colour_file(const platform::Environment& environment,
                      platform::FileSystem& files, Notes& notes,
                      const radata::BoardPath& path,
                      ScreenTemplates& templates);

}  // namespace vemo::screen
