#include "screen/load_colour_file.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "driver/board_path.h"
#include "driver/console_texts.h"
#include "screen/colour_file.h"

namespace vemo::screen {
namespace {

std::unique_ptr<platform::InputFile> open_colour_file(platform::Host& host,
                                                      std::string_view path) {
  if (path.empty()) return nullptr;
  const std::optional<std::string> host_path =
      driver::host_path_for(host, path);
  if (!host_path) return nullptr;
  return host.files.open_for_reading(*host_path);
}

}  // namespace

void load_colour_file(platform::Host& host, std::string_view path,
                      ScreenTemplates& templates) {
  // What the console holds so far goes out before the colour file is
  // opened: a file on a slow or stuck device (a FIFO, a network share) may
  // keep the run waiting there.
  host.console.flush();
  std::unique_ptr<platform::InputFile> file = open_colour_file(host, path);
  if (!file) {
    driver::show_status(
        host.console,
        " Unable to open VEMO colour configuration file - using defaults...");
    return;
  }
  driver::show_status(
      host.console, " Using colour configuration file - " + std::string(path));

  ColourFileLines lines([&](int number, std::string_view line) {
    if (!apply_colour_line(templates, line)) {
      driver::show_status(host.console, " Colour configuration line " +
                                            std::to_string(number) +
                                            " not valid - ignored...");
    }
  });
  std::array<char, 4096> buffer;
  long got;
  // A read error ends the file where it stands, as end of file would.
  while ((got = file->read(buffer.data(), buffer.size())) > 0) {
    if (!lines.feed(
            std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      break;
    }
  }
  lines.finish();
}

}  // namespace vemo::screen
