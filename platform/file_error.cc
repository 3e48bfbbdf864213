#include "platform/file_error.h"

#include "platform/host_conventions.h"

namespace vemo::platform {

std::string describe(const FileError& error) {
  switch (error.problem) {
    case FileProblem::kOther:
      return system_reason(error);
    case FileProblem::kIsAFolder:
      return "a folder, not a file";
    default:
      // Kinds that only some hosts' file systems make.
      return host_problem_text(error);
  }
}

std::string system_reason(const FileError& error) {
  std::string text = os_error_text(error.os_error);
  // The system capitalises its texts; the reasons above are in small
  // letters, as they follow a dash in the middle of a line.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

}  // namespace vemo::platform
