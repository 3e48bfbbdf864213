// Read access to the process environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemo::platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of variable `name`, or nothing when it is not set; it stays
  // valid while the environment is not changed (the programs never change
  // theirs).
  virtual std::optional<std::string_view> get(std::string_view name) const = 0;
};

// The environment this process was started with.
class HostEnvironment final : public Environment {
 public:
  std::optional<std::string_view> get(std::string_view name) const override;
};

}  // namespace vemo::platform
