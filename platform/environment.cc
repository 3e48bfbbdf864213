#include "platform/environment.h"

#include <cstdlib>

namespace vemo::platform {

std::optional<std::string> HostEnvironment::get(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace vemo::platform
