/*
 * Looks names up with the C library's getenv; a variable set to nothing gives an empty view.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <string>

namespace vemo::platform {

std::optional<std::string_view> HostEnvironment::get(
    std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace vemo::platform
