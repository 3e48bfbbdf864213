// Finding the board through the RA variable and loading its two files.
#pragma once

#include "platform/host.h"
#include "radata/ra_records.h"

namespace vemo::radata {

// Reads the start of %RA%\CONFIG.RA, then of %RA%\USERON.BBS, as far as
// the output directory and the record of `node` reach; however large the
// files are, nothing more is read. Ends the run with message 0 when RA is
// unset or empty, 1 when CONFIG.RA and 2 when USERON.BBS cannot be opened
// and read.
RaFiles load_ra_files(platform::Host& host, int node);

}  // namespace vemo::radata
