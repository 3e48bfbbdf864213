#include "platform/file_error.h"

#include "platform/host_conventions.h"

namespace vemo::platform {

std::string describe(const FileError& error) {
  switch (error.problem) {
    case FileProblem::kNoSuchFile:
      return "no such file";
    case FileProblem::kFolderMissing:
      return "folder " + error.at + " does not exist";
    case FileProblem::kNotAFolder:
      return error.at + " is a file, not a folder";
    case FileProblem::kPermissionDenied:
      return error.user.empty() ? "permission denied"
                                : "permission denied for " + error.user;
    case FileProblem::kIsAFolder:
      return "a folder, not a file";
    case FileProblem::kReadOnly:
      return "the file system is read-only";
    case FileProblem::kNoSpace:
      return "no space left on the disk";
    case FileProblem::kFileSizeLimit:
      return "the file size limit was reached";
    case FileProblem::kOther:
      return system_reason(error);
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
