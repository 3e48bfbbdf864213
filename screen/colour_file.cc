#include "screen/colour_file.h"

namespace vemo::screen {

bool apply_colour_line(ScreenTemplates& templates, std::string_view line) {
  const ColourLine parsed = parse_colour_line(line);
  if (parsed.kind == ColourLine::Kind::kValid) {
    set_colours(templates, parsed.role, parsed.setting);
  }
  return parsed.kind != ColourLine::Kind::kInvalid;
}

}  // namespace vemo::screen
