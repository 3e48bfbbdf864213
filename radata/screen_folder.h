// Where the screens go: the text folder that CONFIG.RA names, as the
// board's other files see it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "radata/note.h"

namespace vemo::radata {

// Where the screens go, from CONFIG.RA's text folder.
struct ScreenFolder {
  // The folder as a DOS path; empty for the root of the board's current
  // drive, where CONFIG.RA names none.
  std::string dos_path;
  // What a sysop should hear with each screen: a folder cut short by the
  // end of the file, or none named (so the drive's root takes them).
  std::vector<Note> notes;
  // Why no screen has a place at all: no folder named, and RA names no
  // drive whose root could take one.
  std::optional<std::string> problem;
};

}  // namespace vemo::radata
