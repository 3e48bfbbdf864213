// What stops a screen from being made, as a value: which step failed and,
// in a sentence for the sysop, where and why. The caller decides what it
// means: the one-shot run ends with the step's fixed message, the watcher
// logs it and goes on.
#pragma once

#include <string>

namespace vemo::radata {

enum class FailedStep {
  kRaVariable,  // RA is unset or empty
  kConfig,      // CONFIG.RA could not be opened or read
  kUseron,      // USERON.BBS could not be opened or read
  kScreen,      // NETADDR<node>.ANS could not be written
};

struct Failure {
  FailedStep step;
  // Where and why, ending in "..."; empty where the step says it all.
  std::string where_and_why;
  // For a file that the screen could not be put into, what was wrong with
  // it: a long-running caller tells a folder that turned read-only under
  // it from a passing fault.
  bool read_only = false;
};

}  // namespace vemo::radata
