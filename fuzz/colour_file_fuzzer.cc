// A colour file as a sysop's editor (or a mistake) may leave it, read as
// the program reads it and applied to the templates.
//
// Input: byte 0 picks the size of the pieces the file arrives in; the rest
// is the file.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "screen/colour_file.h"
#include "screen/palette.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const std::size_t piece = static_cast<unsigned char>(input[0]) + 1;
  input.remove_prefix(1);

  screen::Palette palette;
  int last_number = 0;
  screen::ColourFileLines lines([&](int number, std::string_view line) {
    FUZZ_CHECK(number > last_number);
    last_number = number;
    FUZZ_CHECK(!line.starts_with(';'));
    FUZZ_CHECK(line.size() <= screen::kColourLineColumns);
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(line.find('\x1A') == std::string_view::npos);
    screen::read_colour_line(palette, number, line);
  });
  for (std::size_t at = 0; at < input.size(); at += piece) {
    if (!lines.feed(input.substr(at, piece))) break;
  }
  lines.finish();
  screen::end_colour_lines(palette);
  // The lines named, the count of the rest, and a byte-order mark.
  FUZZ_CHECK(palette.notes.size() <= screen::kMostNamedLines + 2);
  screen::ScreenTemplates templates = screen::default_templates();
  screen::apply_palette(templates, palette);
  vemo::fuzz::check_templates(templates);
  return 0;
}
