/*
 * Finds how a path is spelled on disk where its letter case differs. A path that exists is
 * returned untouched; otherwise it is rebuilt from left to right, each name looked for in the
 * folder resolved so far. From the first name without a match on, the names are kept as given.
 */
#include "platform/case_insensitive_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "platform/linux/entry_ignoring_case.h"

namespace vemo::platform {
namespace {

// A link is not followed, so a dangling one still counts as existing.
bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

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
    // The path before the separator was added: "a" for the second name of "a/B", and empty for the
    // first, which stands for the current folder.
    const std::string directory = resolved.substr(0, directory_end);
    const int folder = open(directory.empty() ? "." : directory.c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto entry =
        folder < 0 ? std::nullopt : entry_ignoring_case(folder, component);
    if (folder >= 0) close(folder);
    if (entry) {
      resolved.replace(component_at, std::string::npos, *entry);
    } else {
      matching = false;
    }
  }
  return resolved;
}

}  // namespace vemo::platform
