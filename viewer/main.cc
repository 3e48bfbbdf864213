// vemo-view: shows ANSI screen files as a DOS caller's terminal would, on
// a modern terminal:
//   vemo-view FILE...
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/standard_streams.h"
#include "viewer/render.h"
#include "viewer/virtual_screen.h"

namespace {

using namespace vemo;

// Larger files are no screens; reading them whole would only cost memory.
constexpr std::size_t kMaxScreenBytes = 16 << 20;

void error(const std::string& text) {
  platform::write_all(STDERR_FILENO, "vemo-view: " + text + "\n");
}

// Why `path` could not be read, in a few words.
std::string reason(const std::string& path) {
  std::error_code ignored;
  const auto status = std::filesystem::status(path, ignored);
  if (!std::filesystem::exists(status)) return "no such file";
  if (std::filesystem::is_directory(status)) return "is a directory";
  return "cannot be read";
}

viewer::ViewMode choose_mode(const platform::Environment& environment) {
  const auto no_color = environment.get("NO_COLOR");
  if (isatty(STDOUT_FILENO) != 1 || environment.get("TERM") == "dumb" ||
      (no_color && !no_color->empty())) {
    return viewer::ViewMode::kCharacters;
  }
  return viewer::ViewMode::kColour;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    error("usage: vemo-view FILE...");
    return 1;
  }
  const platform::HostEnvironment environment;
  const viewer::ViewMode mode = choose_mode(environment);
  platform::HostFileSystem files;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    const std::optional<std::string> bytes =
        platform::read_prefix(files, path, kMaxScreenBytes + 1);
    if (!bytes) {
      error(path + ": " + reason(path));
      status = 1;
      continue;
    }
    if (bytes->size() > kMaxScreenBytes) {
      error(path + ": too large to be a screen (over 16 MiB)");
      status = 1;
      continue;
    }
    viewer::VirtualScreen screen;
    screen.play(*bytes);
    if (!platform::write_all(STDOUT_FILENO, viewer::render(screen, mode))) {
      error("cannot write to standard output");
      return 1;
    }
  }
  return status;
}
