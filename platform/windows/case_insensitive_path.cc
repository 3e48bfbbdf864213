#include "platform/case_insensitive_path.h"

namespace vemo::platform {

// Windows file systems match names by their own case rules already.
std::string resolve_case_insensitive(std::string path) { return path; }

}  // namespace vemo::platform
