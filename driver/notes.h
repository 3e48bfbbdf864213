// Where the programs send the core's notes: the one-shot run shows each
// as a status line, the watcher logs it.
#pragma once

#include <string_view>
#include <vector>

#include "radata/note.h"

namespace vemo::driver {

class Notes {
 public:
  virtual ~Notes() = default;

  // One sentence, ending in "..." (without the blank a status line starts
  // with).
  void note(std::string_view text,
            radata::NoteKind kind = radata::NoteKind::kProblem) {
    take(text, kind);
  }
  void note(const radata::Note& note) { take(note.text, note.kind); }
  void note(const std::vector<radata::Note>& notes) {
    for (const radata::Note& one : notes) note(one);
  }

 private:
  // What a kind of notes does with each: shows it, logs it.
  virtual void take(std::string_view text, radata::NoteKind kind) = 0;
};

}  // namespace vemo::driver
