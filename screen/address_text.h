// Turning a caller's name into an internet address and putting it into
// its row of the box.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen_templates.h"

namespace vemo::screen {

// The name as the local part of an address: blanks become dots, ASCII
// capitals small letters. Control bytes (below 32, and 127) become "?":
// callers type their names, and an ESC or a board display code reaching
// the screen file would drive the terminal of whoever views it. Every
// other byte, code-page-437 letters included, stays as it is.
std::string normalise_name(std::string_view name);

// The address for `name` on `host` (the host argument, "@" included):
// the normalised name followed by the host. Control bytes in the host
// become "?" too: a batch file saved with DOS line ends hands its last
// argument over with a CR, which would otherwise break the screen's row.
std::string address_text(std::string_view name, std::string_view host);

// Whether address_text() shows `text` as it is: it holds no control byte.
bool shows_as_typed(std::string_view text);

// Puts `address` into the 70-cell interior of `row` (a box row). Up to 69
// characters start at cell (72 - L) / 2, one right of centre, as the
// screen has always placed them; 70 start at cell 0; a longer address is
// cut to 70. Cells the text does not cover keep their blanks. Returns
// false when the address had to be cut.
bool place_address(BoxRow& row, std::string_view address);

}  // namespace vemo::screen
