// Where the screen code sends what the sysop should hear about while it
// works: the colour file used, a line that is not valid, an address cut
// short. The one-shot run shows each as a status line; the watcher logs
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo::screen {

enum class NoteKind {
  kRoutine,  // what is being done as asked: the colour file used, and such
  kProblem,  // something the sysop may want to mend
};

struct Note {
  std::string text;
  NoteKind kind = NoteKind::kProblem;
  bool operator==(const Note&) const = default;
};

class Notes {
 public:
  virtual ~Notes() = default;
  // One sentence, ending in "..." (without the blank a status line starts
  // with).
  void note(std::string_view text, NoteKind kind = NoteKind::kProblem) {
    take(text, kind);
  }

 private:
  // What a kind of notes does with each: shows it, logs it, keeps it.
  virtual void take(std::string_view text, NoteKind kind) = 0;
};

// Notes kept in order, to be shown or logged later.
class CollectedNotes final : public Notes {
 public:
  std::vector<Note> notes;

 private:
  void take(std::string_view text, NoteKind kind) override {
    notes.push_back({std::string(text), kind});
  }
};

}  // namespace vemo::screen
