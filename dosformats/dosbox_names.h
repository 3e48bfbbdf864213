// The names DOSBox shows a DOS program for a host folder's entries: a name
// that DOS could not hold (longer than 8.3, with a blank or a "~" in it)
// becomes a short name of DOSBox's making, STEM~N or STEM~N.EXT, as
// "TextFiles" becomes TEXTFI~1. A board's configuration program in DOSBox
// writes such a name into CONFIG.RA, and the host must find the long name
// behind it.
//
// The rule, as DOSBox 0.74 shows it: the stem is the name up to its first
// dot (leading dots and blanks left out, letters made capitals), cut so
// that "~N" fits in 8 characters; the extension is the first three
// characters after the last dot. N counts the entries that need a short
// name and share its stem, whatever their extensions, in the order the
// host lists the folder (not in the alphabet): so the number a name gets
// changes as entries come and go.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo::dosformats {

// Whether DOSBox shows `host_name` under a short name of its own making.
bool needs_short_name(std::string_view host_name);

// The name DOSBox shows for each of `listed`, the entries of one folder
// in the order the host lists them: the entry's own name in capitals, or
// its short name.
std::vector<std::string> dosbox_names(const std::vector<std::string>& listed);

// Whether `name` has a short name's form, STEM~N or STEM~N.EXT.
bool looks_like_short_name(std::string_view name);

// Whether DOSBox may show `host_name` as `short_name` (STEM~N.EXT) in
// some order of its folder: it needs a short name, of that stem and
// extension, whatever its number.
bool may_stand_behind(std::string_view host_name, std::string_view short_name);

}  // namespace vemo::dosformats
