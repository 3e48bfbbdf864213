// vemo-view: shows ANSI screen files as a DOS caller's terminal would, on
// a modern terminal:
//   vemo-view [OPTION]... FILE...
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosformats/visible.h"
#include "driver/version.h"
#include "platform/ansi_console.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/standard_streams.h"
#include "viewer/render.h"
#include "viewer/virtual_screen.h"

namespace {

using namespace vemo;

// Larger files are no screens; reading them whole would only cost memory.
constexpr std::size_t kMaxScreenBytes = 16 << 20;

constexpr std::string_view kUsage =
    "Usage: vemo-view [OPTION]... FILE...\n"
    "Show ANSI screen files (code page 437) as a DOS caller's terminal\n"
    "would, on this terminal; a .ASC file, which callers without ANSI get,\n"
    "as the text it is. A FILE of - is standard input.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "With two or more files, each is headed by its name. To a pipe, or with\n"
    "NO_COLOR set, only the characters are shown.\n";

// A file's name may hold any byte but "/" and NUL, and one planted among a
// board's files may carry escape sequences for the sysop's terminal: every
// line shows its control bytes as carets.
void error(const std::string& text) {
  platform::write_standard_error("vemo-view: " + dosformats::visible(text) +
                                 "\n");
}

// The console's own choice, from the same facts: colours only where every
// escape sequence may reach the terminal.
viewer::ViewMode choose_mode(const platform::Environment& environment) {
  return platform::choose_console_mode(platform::standard_output_is_terminal(),
                                       environment.get("NO_COLOR"),
                                       environment.get("TERM")) ==
                 platform::ConsoleMode::kFull
             ? viewer::ViewMode::kColour
             : viewer::ViewMode::kCharacters;
}

// The file's bytes, or a one-line error (and nothing) when it cannot be
// read or is too large to be a screen.
std::optional<std::string> load(platform::FileSystem& files,
                                const std::string& name) {
  auto bytes = name == "-"
                   ? platform::read_standard_input(kMaxScreenBytes + 1)
                   : platform::read_prefix(files, name, kMaxScreenBytes + 1);
  if (!bytes) {
    error(name + ": " + platform::describe(bytes.error()));
    return std::nullopt;
  }
  if (bytes->size() > kMaxScreenBytes) {
    error(name + ": too large to be a screen (over 16 MiB)");
    return std::nullopt;
  }
  return std::move(*bytes);
}

// Whether `name` is a plain-text screen, NETADDR<node>.ASC and the like,
// in any letter case, as DOS names files.
bool is_plain_text(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view extension = name.substr(name.size() - 4);
  return extension.size() == 4 && extension[0] == '.' &&
         (extension[1] | 0x20) == 'a' && (extension[2] | 0x20) == 's' &&
         (extension[3] | 0x20) == 'c';
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  std::vector<std::string> names;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || arg == "-" || !arg.starts_with('-')) {
      names.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "-h" || arg == "--help") {
      return platform::write_standard_output(kUsage) ? 0 : 1;
    } else if (arg == "--version") {
      const std::string version =
          "vemo-view " + std::string(driver::kProgramVersion) + "\n";
      return platform::write_standard_output(version) ? 0 : 1;
    } else {
      error("unknown option " + std::string(arg) +
            " (vemo-view --help lists them)");
      return 1;
    }
  }
  if (names.empty()) {
    error("no file given (vemo-view --help tells how to use it)");
    return 1;
  }

  const platform::HostEnvironment environment;
  const viewer::ViewMode mode = choose_mode(environment);
  platform::HostFileSystem files;
  int status = 0;
  bool first = true;
  for (const std::string& name : names) {
    const std::optional<std::string> bytes = load(files, name);
    if (!bytes) {
      status = 1;
      continue;
    }
    std::string out;
    // Several screens one after another are told apart as head(1) does.
    if (names.size() > 1) {
      out = (first ? "==> " : "\n==> ") +
            (name == "-" ? std::string("standard input")
                         : dosformats::visible(name)) +
            " <==\n";
    }
    first = false;
    if (is_plain_text(name)) {
      out += viewer::render_plain_text(*bytes);
    } else {
      viewer::VirtualScreen screen;
      screen.play(*bytes);
      out += viewer::render(screen, mode);
    }
    if (!platform::write_standard_output(out)) {
      error("cannot write to standard output");
      return 1;
    }
  }
  return status;
}
