#include "platform/environment.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace vemo::platform {

std::optional<std::string_view> HostEnvironment::get(
    std::string_view name) const {
  // The program's names are short: NUL-terminated on the stack, with no
  // string made for them.
  char terminated[32];
  const char* value = nullptr;
  if (name.size() < sizeof terminated) {
    std::memcpy(terminated, name.data(), name.size());
    terminated[name.size()] = '\0';
    value = std::getenv(terminated);
  } else {
    value = std::getenv(std::string(name).c_str());
  }
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace vemo::platform
