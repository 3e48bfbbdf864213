// How a Linux host names files and words its errors.
#include "platform/host_conventions.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <utility>

#include "platform/file_error.h"

namespace vemo::platform {

// Supplies the Linux answers to questions that portable code asks of its host: how paths are
// written, how a failure is worded, and how a temporary file's path is held and the file removed.
// A FileError is worded in stages, first by the shared named_problem_text, then by the switch
// here, and last by system_reason. The functions are independent of one another and need no order
// of calls; the one lasting state is the path buffer.
dosformats::PathRules host_path_rules() {
  return {.native_drives = false, .separator = '/'};
}

// Copied into a string at once, as a later strerror call may overwrite the text it points to.
std::string os_error_text(int os_error) { return std::strerror(os_error); }

// What a walk meets on Linux besides files and folders, and why root, as
// platform/linux/trust.h rules, refuses to rely on something.
std::string host_problem_text(const FileError& error) {
  if (auto named = named_problem_text(error)) return std::move(*named);
  switch (error.problem) {
    case FileProblem::kIsAFifo:
      return "a FIFO, not a file";
    case FileProblem::kIsADevice:
      return "a device, not a file";
    case FileProblem::kIsASocket:
      return "a socket, not a file";
    case FileProblem::kLinkLoop:
      return "symbolic links loop";
    case FileProblem::kInUse:
      return "in use by another program";
    // `at` ends at the ambiguous name, while `path` may go on below it; `holder` is already
    // joined, as in "TextFiles, TextFiles2".
    case FileProblem::kShortNameAmbiguous:
      return error.at + " is DOSBox's short name for one of " + error.holder +
             ", which it numbers in the order the folder lists them, and "
             "that order changes as files come and go - write the long name "
             "into the board's configuration";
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
      return error.at + " is writable by " + error.user +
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
    // A FileProblem added without a case also lands here, with no compiler warning, because of
    // this default.
    default:
      return system_reason(error);
  }
}

// unlink() is async-signal-safe.
void remove_file_at_once(const char* path) { unlink(path); }

// The longest path the kernel takes.
std::span<char> temporary_path_room() {
  // Static, so the span stays valid after the return; every call hands out this same buffer, and a
  // new path overwrites the last.
  static char room[PATH_MAX];
  return room;
}

}  // namespace vemo::platform
