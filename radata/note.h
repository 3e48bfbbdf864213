// What the sysop should hear about while the program works, as values the
// core returns: the colour file used, a line that is not valid, an
// address cut short, a text folder cut short. The one-shot run shows each
// as a status line; the watcher logs them.
#pragma once

#include <string>

namespace vemo::radata {

enum class NoteKind {
  kRoutine,  // what is being done as asked: the colour file used, and such
  kProblem,  // something the sysop may want to mend
};

struct Note {
  // One sentence, ending in "..." (without the blank a status line starts
  // with).
  std::string text;
  NoteKind kind = NoteKind::kProblem;

  bool operator==(const Note&) const = default;
};

}  // namespace vemo::radata
