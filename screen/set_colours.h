// The three colour roles a sysop can change, and how each one patches the
// colour sequences of the templates.
#pragma once

#include "screen/screen_templates.h"

namespace vemo::screen {

enum class ColourRole {
  kBanner,     // the title bar
  kBox,        // the band, the box surroundings and edges, the footer
  kAddresses,  // the interior of the two address rows
};

// One line of the colour file: an attribute character ("0" normal, "1"
// bright, stored as it is) and the ANSI colour digits "0" to "7".
struct ColourSetting {
  char attribute = '0';
  char foreground = '7';
  char background = '0';

  bool operator==(const ColourSetting&) const = default;
};

// Applies `setting` to every sequence of `role`: all three parts of some,
// only the background of others (the box edges keep their own foreground).
// The roles touch disjoint bytes. The digits must be "0" to "7".
void set_colours(ScreenTemplates& templates, ColourRole role,
                 const ColourSetting& setting);

}  // namespace vemo::screen
