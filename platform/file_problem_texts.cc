/*
 * Turns the problem in a FileError into a short phrase, with the path or user it concerns where
 * there is one, and gives nullopt for kinds it has no words for.
 */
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
#if VEMO_CHECKS_OWNERS
      // An empty user falls through to the plain wording, the only one where FileError has no such
      // field.
      if (!error.user.empty()) return "permission denied for " + error.user;
#endif
      return "permission denied";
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
