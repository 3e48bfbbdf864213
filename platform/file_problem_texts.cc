#include "platform/file_error.h"

namespace vemo::platform {

std::optional<std::string> named_problem_text(const FileError& error) {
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
    case FileProblem::kReadOnly:
      return "the file system is read-only";
    case FileProblem::kNoSpace:
      return "no space left on the disk";
    case FileProblem::kFileSizeLimit:
      return "the file size limit was reached";
    default:
      return std::nullopt;
  }
}

}  // namespace vemo::platform
