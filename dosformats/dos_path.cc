#include "dosformats/dos_path.h"

#include <algorithm>
#include <vector>

namespace vemo::dosformats {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char to_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_dot_name(std::string_view name) { return name == "." || name == ".."; }

// DOS takes the slash as a separator too.
constexpr std::string_view kSeparators = "\\/";

// `rest`, the part of a path after its drive, with "." and ".." worked out
// as DOS works them out: ".." at the root stays at the root, so that
// "C:\..\..\X" (or "C:/../../X") is "C:\X" and no path leaves its drive.
// Paths without such names are kept byte for byte (a doubled backslash and
// all).
std::string within_drive(std::string_view rest) {
  bool has_dots = false;
  std::vector<std::string_view> names;
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find_first_of(kSeparators, start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view name = rest.substr(start, end - start);
    start = end + 1;
    has_dots = has_dots || is_dot_name(name);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  if (!has_dots) return std::string(rest);
  std::string kept =
      !rest.empty() && kSeparators.find(rest[0]) != std::string_view::npos
          ? "\\"
          : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) kept += '\\';
    kept.append(names[i]);
  }
  return kept;
}

}  // namespace

std::string drive_variable(char drive) {
  return std::string("VEMO_DRIVE_") + to_upper(drive);
}

char drive_of(std::string_view dos_path) {
  if (dos_path.size() >= 2 && is_ascii_letter(dos_path[0]) &&
      dos_path[1] == ':') {
    return to_upper(dos_path[0]);
  }
  return 0;
}

MappedPath map_dos_path(std::string_view dos_path,
                        const platform::Environment& env, char current_drive,
                        PathRules rules) {
  MappedPath mapped;
  std::string_view rest = dos_path;
  char drive = drive_of(rest);
  if (drive != 0) {
    rest.remove_prefix(2);
  } else if (rest.starts_with('\\') && current_drive != 0) {
    drive = to_upper(current_drive);
  }
  if (drive != 0) {
    const auto root = env.get(drive_variable(drive));
    // An empty value is treated as unset: it would silently put the board
    // at the host's root directory.
    if (root && !root->empty()) {
      mapped.host_path = *root;
      // "C:RA" is relative to the drive's current directory, which on the
      // host is the drive's directory itself.
      if (!rest.empty() &&
          kSeparators.find(rest[0]) == std::string_view::npos &&
          mapped.host_path.back() != rules.separator &&
          mapped.host_path.back() != '/') {
        mapped.host_path.push_back(rules.separator);
      }
    } else if (rules.native_drives) {
      mapped.host_path = {drive, ':'};
    } else {
      mapped.missing_drive = drive;
      return mapped;
    }
  }
  const std::size_t start = mapped.host_path.size();
  if (drive != 0) {
    mapped.host_path.append(within_drive(rest));
  } else {
    mapped.host_path.append(rest);
  }
  std::replace(mapped.host_path.begin() + static_cast<long>(start),
               mapped.host_path.end(), '\\', rules.separator);
  return mapped;
}

}  // namespace vemo::dosformats
