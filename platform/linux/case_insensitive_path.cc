#include "platform/case_insensitive_path.h"

#include "platform/linux/resolve_path.h"

namespace vemo::platform {

std::string resolve_case_insensitive(std::string path) {
  // The resolver matches letter case as it walks; walked as far as the
  // path exists, its shown path is the answer.
  ResolveRules rules;
  rules.follow_last_link = false;
  rules.stop_at_missing = true;
  auto found = resolve_path(path, rules);
  return found ? std::move(found->shown) : path;
}

}  // namespace vemo::platform
