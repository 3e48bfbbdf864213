#include "platform/dos_text.h"

namespace vemo::platform {

std::string to_dos_text(std::string_view text) {
  std::size_t line_feeds = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) != text.npos; ++at) {
    ++line_feeds;
  }
  std::string out;
  out.reserve(text.size() + line_feeds);
  // Whole runs between line feeds are copied at once.
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    out.append(text.substr(0, lf));
    out.append("\r\n");
    text.remove_prefix(lf + 1);
  }
  out.append(text);
  return out;
}

}  // namespace vemo::platform
