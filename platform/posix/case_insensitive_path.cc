#include "platform/case_insensitive_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "platform/posix/entry_ignoring_case.h"

namespace vemo::platform {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> entry_ignoring_case(DIR* dir,
                                               std::string_view name) {
  if (dir == nullptr) return std::nullopt;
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
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (same_ignoring_case(candidate) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
  }
  closedir(dir);
  return best;
}

std::string resolve_case_insensitive(std::string path) {
  // Most paths exist as written; only the others need a component-wise look.
  if (exists(path)) return path;
  std::string resolved = path.starts_with('/') ? "/" : "";
  // Once a component matches nothing, nothing below it exists either.
  bool matching = true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;

    const std::size_t directory_end = resolved.size();
    if (!resolved.empty() && resolved.back() != '/') resolved.push_back('/');
    const std::size_t component_at = resolved.size();
    resolved.append(component);
    if (!matching || component == "." || component == ".." ||
        exists(resolved)) {
      continue;
    }
    const std::string directory = resolved.substr(0, directory_end);
    if (const auto entry = entry_ignoring_case(
            opendir(directory.empty() ? "." : directory.c_str()), component)) {
      resolved.replace(component_at, std::string::npos, *entry);
    } else {
      matching = false;
    }
  }
  return resolved;
}

}  // namespace vemo::platform
