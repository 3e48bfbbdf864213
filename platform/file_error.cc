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
    case FileProblem::kIsAFifo:
      return "a FIFO, not a file";
    case FileProblem::kIsADevice:
      return "a device, not a file";
    case FileProblem::kIsASocket:
      return "a socket, not a file";
    case FileProblem::kOthersLink:
      return error.at + " is a symbolic link of " + error.user +
             ", which root does not follow - start as " + error.user +
             ", or give it to root";
    case FileProblem::kOthersObject:
      return error.at + " belongs to " + error.user +
             ", and root uses only its own files on a board of root's - "
             "start as " +
             error.user + ", or give it to root";
    case FileProblem::kOthersCanWrite:
      return error.at + " is writable by " +
             (error.user.empty() ? std::string("every user") : error.user) +
             ", and root keeps its rights only where nobody else can change "
             "anything - start as the board's user, or take the write bit "
             "away";
    case FileProblem::kManyLinks:
      return error.path + " has " + std::to_string(error.links) +
             " links, and only a file of one is used, as a link can give any "
             "file a board file's name - give it a file of its own, or start "
             "as the board's user";
    case FileProblem::kUnsafeTransition:
      return error.at + " belongs to " + error.user + ", inside a folder of " +
             error.holder +
             ", who may have put it there - root takes on no user from it; "
             "start as the board's user";
    case FileProblem::kReadOnly:
      return "the file system is read-only";
    case FileProblem::kNoSpace:
      return "no space left on the disk";
    case FileProblem::kFileSizeLimit:
      return "the file size limit was reached";
    case FileProblem::kLinkLoop:
      return "symbolic links loop";
    case FileProblem::kInUse:
      return "in use by another program";
    case FileProblem::kOther:
      break;
  }
  std::string text = os_error_text(error.os_error);
  // The system capitalises its texts; the reasons above are in small
  // letters, as they follow a dash in the middle of a line.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

}  // namespace vemo::platform
