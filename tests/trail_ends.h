// What the trails a host's file system walked end in, for tests of the
// parts that hand trails on: the Linux layer's steps, read where only
// tests may read them.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/resolve_path.h"
#include "platform/trails.h"

namespace vemo::testing {

// What `trails` end in, each once: the name of a file in small letters,
// or, for a folder any name in which counts, its own name and "/".
inline std::set<std::string> ends_of(
    const std::vector<platform::Trail>& trails) {
  std::set<std::string> ends;
  for (const platform::Trail& trail : trails) {
    // A folder not the host's has no trail.
    if (!trail.steps) continue;
    trail.steps->each([&ends](const platform::PassedName& step) {
      if (step.name.empty()) {
        ends.insert(
            platform::fold_case(
                std::filesystem::path(step.folder_path).filename().string()) +
            "/");
      } else if (step.last) {
        ends.insert(platform::fold_case(step.name));
      }
    });
  }
  return ends;
}

}  // namespace vemo::testing
