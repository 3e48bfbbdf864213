// Writing the two board files, for the sample board and for tests: the
// inverse of ra_records.h, filling only the fields the program reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "radata/ra_records.h"

namespace vemo::radata {

// A CONFIG.RA of the full record size with `output_directory` in its field
// (cut to the field's 255 bytes).
std::string encode_config(std::string_view output_directory);

// A USERON.BBS with one record per entry, node 1 first.
std::string encode_useron(const std::vector<NodeUser>& nodes);

}  // namespace vemo::radata
