// Notes that are written down rather than shown or logged, a line each,
// for the tests of the watcher's parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/notes.h"

namespace vemo::testing {

class RecordedLog final : public driver::Notes {
 public:
  std::vector<std::string> lines;

 private:
  void take(std::string_view text, radata::NoteKind) override {
    lines.emplace_back(text);
  }
};

}  // namespace vemo::testing
