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

// DOS takes the slash as a separator too.
bool is_separator(char c) { return c == '\\' || c == '/'; }

// Calls `visit` with each name of `rest` between separators, empty ones
// included; stops where it returns false.
template <typename Visit>
void for_each_name(std::string_view rest, Visit visit) {
  std::size_t start = 0;
  for (std::size_t at = 0; at <= rest.size(); ++at) {
    if (at == rest.size() || is_separator(rest[at])) {
      if (!visit(rest.substr(start, at - start))) return;
      start = at + 1;
    }
  }
}

// Whether a name of `rest` is "." or "..". Most paths hold a dot only in
// a file name ("CONFIG.RA"), so only the dots are looked at.
bool holds_dot_names(std::string_view rest) {
  for (std::size_t dot = rest.find('.'); dot != std::string_view::npos;
       dot = rest.find('.', dot + 1)) {
    if (dot > 0 && !is_separator(rest[dot - 1])) continue;
    std::size_t end = dot + 1;
    if (end < rest.size() && rest[end] == '.') ++end;
    if (end == rest.size() || is_separator(rest[end])) return true;
  }
  return false;
}

// Appends `rest` to `out` with each backslash made `separator`, in one
// pass: a path has a few separators, each too near the last for a search
// to pay.
void append_separated(std::string& out, std::string_view rest, char separator) {
  const std::size_t start = out.size();
  out.append(rest);
  if (separator == '\\') return;
  for (auto at = out.begin() + static_cast<long>(start); at != out.end();
       ++at) {
    if (*at == '\\') *at = separator;
  }
}

// Appends `rest`, the part of a path after its drive, to `out` with "."
// and ".." worked out as DOS works them out: ".." at the root stays at the
// root, so that "C:\..\..\X" (or "C:/../../X") is "C:\X" and no path leaves
// its drive. Only for paths that hold such names: the others are kept byte
// for byte (a doubled backslash and all).
void append_within_drive(std::string& out, std::string_view rest) {
  std::vector<std::string_view> names;
  for_each_name(rest, [&](std::string_view name) {
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    return true;
  });
  if (!rest.empty() && is_separator(rest[0])) out += '\\';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '\\';
    out.append(names[i]);
  }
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

bool has_dot_names(std::string_view dos_path) {
  return holds_dot_names(drive_of(dos_path) != 0 ? dos_path.substr(2)
                                                 : dos_path);
}

char joining_separator(std::string_view folder, const PathRules& rules) {
  return rules.separator == '/' && folder.starts_with('/') &&
                 folder.find('\\') == std::string_view::npos
             ? '/'
             : '\\';
}

MappedPath map_dos_path(std::string_view dos_path,
                        const DriveFolders& drive_folders, char current_drive,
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
    const auto root = drive_folders(drive);
    // An empty folder is treated as none: it would silently put the board
    // at the host's root directory.
    if (root && !root->empty()) {
      mapped.host_path.reserve(root->size() + 1 + rest.size());
      mapped.host_path = *root;
      // "C:RA" is relative to the drive's current directory, which on the
      // host is the drive's directory itself.
      if (!rest.empty() && !is_separator(rest[0]) &&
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
  if (drive == 0 || !holds_dot_names(rest)) {
    append_separated(mapped.host_path, rest, rules.separator);
  } else {
    std::string within;
    append_within_drive(within, rest);
    append_separated(mapped.host_path, within, rules.separator);
  }
  return mapped;
}

}  // namespace vemo::dosformats
