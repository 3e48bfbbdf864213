// Why the board's files could not be used, as a value: which step failed
// and, in a sentence for the sysop, where and why. The caller decides what
// it means: the one-shot run ends with a fixed message, the watcher logs
// it and goes on.
#pragma once

#include <optional>
#include <string>

#include "radata/screen_folder.h"

namespace vemo::radata {

enum class BoardProblem {
  kRaNotSet,          // RA is unset or empty
  kConfigUnreadable,  // CONFIG.RA could not be found, opened or read
  kUseronUnreadable,  // USERON.BBS could not be opened or read
};

struct BoardFailure {
  BoardProblem problem;
  // Where and why, ending in "..."; empty where the problem says it all.
  std::string where_and_why;
  // The text folder, where CONFIG.RA was read before the failure: the
  // node's earlier screen is known to be there.
  std::optional<ScreenFolder> screen_folder = std::nullopt;
};

}  // namespace vemo::radata
