// Finding the board through the RA variable and loading its two files.
#pragma once

#include "platform/environment.h"
#include "platform/expected.h"
#include "platform/file_system.h"
#include "radata/board_failure.h"
#include "radata/ra_records.h"

namespace vemo::radata {

// Reads the start of %RA%\CONFIG.RA, then of %RA%\USERON.BBS, as far as
// the output directory and the record of `node` reach; however large the
// files are, nothing more is read. Fails at the first step that goes wrong:
// RA unset or empty, then CONFIG.RA, then USERON.BBS that cannot be opened
// and read.
platform::Expected<RaFiles, Failure> load_ra_files(
    const platform::Environment& environment, platform::FileSystem& files,
    int node);

}  // namespace vemo::radata
