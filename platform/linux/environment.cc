// The environment read straight from `environ`: a name comes as a view,
// which getenv would need copied into a C string first, and finding it
// among a few dozen entries is a first-byte test for most of them.
#include "platform/environment.h"

#include <unistd.h>

#include <cstring>

namespace vemo::platform {

std::optional<std::string_view> HostEnvironment::get(
    std::string_view name) const {
  if (name.empty() || environ == nullptr) return std::nullopt;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* text = *entry;
    // strncmp stops at an entry's end, however short it is.
    if (text[0] == name[0] &&
        std::strncmp(text, name.data(), name.size()) == 0 &&
        text[name.size()] == '=') {
      return std::string_view(text + name.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace vemo::platform
