/*
 * Gathers text in pending_ until flush() writes it out; a failed write sets lost_text_ for good.
 */
#include "platform/dos/text_output.h"

#include "platform/standard_streams.h"

namespace vemo::platform::dos {

void TextOutput::print(std::string_view text) {
  for (const char c : text) {
    // A lone CR vanishes, and LF CR gives a single CR LF.
    if (c == '\r') continue;
    if (c == '\n') pending_ += '\r';
    pending_ += c;
  }
}

void TextOutput::flush() {
  if (!write_standard_output(pending_)) lost_text_ = true;
  pending_.clear();
}

}  // namespace vemo::platform::dos
