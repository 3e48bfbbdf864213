// An environment made of the variables a test names.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace vemo::testing {

// Lookups search a public map that a test can fill at construction or edit later; a name it lacks
// reads as unset, one set to "" as present.
class FakeEnvironment final : public platform::Environment {
 public:
  FakeEnvironment() = default;
  FakeEnvironment(
      std::initializer_list<std::pair<const std::string, std::string>> v)
      : variables(v) {}

  std::optional<std::string_view> get(std::string_view name) const override {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    // The view points into the map's own string, so it dangles once that entry is changed or
    // erased.
    return std::string_view(found->second);
  }

  std::map<std::string, std::string> variables;
};

}  // namespace vemo::testing
