// Where the screen code sends what the sysop should hear about while it
// works: the colour file used, a line that is not valid, an address cut
// short. The one-shot run shows each as a status line; the watcher logs
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo::screen {

class Notes {
 public:
  virtual ~Notes() = default;
  // One sentence, ending in "..." (without the blank a status line starts
  // with).
  virtual void note(std::string_view text) = 0;
};

// Notes kept in order, to be shown or logged later.
class CollectedNotes final : public Notes {
 public:
  void note(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

}  // namespace vemo::screen
