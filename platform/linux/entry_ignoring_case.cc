// The folder is read with getdents64 into a buffer on the stack: readdir
// would first take a 32 KiB buffer from the heap, for what is most often a
// look for a screen file that does not exist yet.
#include "platform/linux/entry_ignoring_case.h"

#include <dirent.h>

#include <cstddef>
#include <cstring>

namespace vemo::platform {

std::optional<std::string> entry_ignoring_case(int folder,
                                               std::string_view name) {
  const auto fold = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const auto same_ignoring_case = [&](std::string_view a) {
    if (a.size() != name.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (fold(a[i]) != fold(name[i])) return false;
    }
    return true;
  };
  std::optional<std::string> best;
  alignas(dirent64) char buffer[4096];
  while (true) {
    const ssize_t got = getdents64(folder, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      const std::string_view candidate = entry->d_name;
      if (same_ignoring_case(candidate) && (!best || candidate < *best)) {
        best = std::string(candidate);
      }
      at += entry->d_reclen;
    }
  }
  return best;
}

}  // namespace vemo::platform
