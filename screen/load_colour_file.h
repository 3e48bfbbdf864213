// Reading the sysop's colour file and recolouring the templates with it.
#pragma once

#include <string_view>

#include "platform/host.h"
#include "screen/screen_templates.h"

namespace vemo::screen {

// Shows whether the colour file at `path` (from "/C"; empty when none was
// given) is used, and applies each of its valid lines to `templates`. A
// missing or unreadable file is no error: the defaults stand. A keyword
// line that cannot be read is not applied, and a status line names it.
void load_colour_file(platform::Host& host, std::string_view path,
                      ScreenTemplates& templates);

}  // namespace vemo::screen
