#include "sample/sample_board.h"

#include "radata/ra_encode.h"

namespace vemo::sample {

std::map<std::string, std::string> sample_board_files() {
  return {
      {"CONFIG.RA", radata::encode_config(kOutputDirectory)},
      {"USERON.BBS", radata::encode_useron({
                         {"John Smith", "Jaws"},
                         // Code page 437: 0x8F is A with ring above.
                         {"\x8F"
                          "sa Lindqvist",
                          "Moonbeam"},
                         {"", ""},  // node 3 is free
                         {"Ann Lee", "Spark"},
                     })},
  };
}

}  // namespace vemo::sample
