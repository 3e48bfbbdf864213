// Why a file could not be opened, read or written, in terms a sysop can
// act on: which file or folder, and what is wrong with it.
#pragma once

#include <optional>
#include <string>

namespace vemo::platform {

enum class FileProblem {
  kNoSuchFile,     // the folder is there, the file is not
  kFolderMissing,  // a folder on the way is missing: `at` names it
  kNotAFolder,     // something on the way is a file: `at` names it
  kPermissionDenied,
  kIsAFolder,  // a folder stands where the file belongs
  kIsAFifo,    // a named pipe, which would wait for a writer
  kIsADevice,  // a device node (/dev/zero, a terminal)
  kIsASocket,
  kOthersLink,      // a symbolic link of another user, which root does not
                    // follow: `at` names it, `user` its owner
  kOthersObject,    // a folder or file of another user, where root kept its
                    // rights only over its own: `at` names it, `user` its
                    // owner
  kOthersCanWrite,  // a folder or file that others may change, where root kept
                    // its rights only where nobody else can change anything:
                    // `at` names it, `user` who else may write it
                    // ("group bbs", "user bbs (ACL)", "every user")
  kManyLinks,       // a file of more than one link, where root kept its
                    // rights: any file may be linked to look like the
                    // board's; `links` says how many
  kUnsafeTransition,    // something of another user's inside a folder of a
                        // user other than root, on the way to the folder
                        // whose owner root takes on: `at` names it, `user`
                        // its owner, `holder` the folder's owner
  kReadOnly,            // the file system is mounted read-only
  kNoSpace,             // the disk (or the user's quota) is full
  kFileSizeLimit,       // the process may not write a file that large
  kLinkLoop,            // symbolic links that point round in a circle
  kInUse,               // another program holds it open (Windows)
  kShortNameAmbiguous,  // a short name of DOSBox's (TEXTFI~1) that more
                        // than one long name could stand for: `at` is its
                        // path, `holder` the long names
  kOther,               // anything else: `os_error` says what
};

struct FileError {
  FileProblem problem = FileProblem::kOther;
  // The host path that was tried, with its names in the letter case found
  // on disk.
  std::string path;
  // For kFolderMissing and kNotAFolder: the host path of the first folder
  // on the way that is missing, or of the file that stands where a folder
  // should be.
  std::string at = {};
  // The system's error number, for kOther: errno on POSIX, GetLastError()
  // on Windows.
  int os_error = 0;
#if VEMO_CHECKS_OWNERS
  // For kPermissionDenied: the user whose rights were used, where the
  // program took on the board's user ("permission denied for bbs"); empty
  // when it runs with its own. For kOthersLink and kOthersObject: the
  // owner of what was refused.
  std::string user = {};
#endif
  // For kManyLinks: how many links the file has.
  unsigned links = 0;
#if VEMO_CHECKS_OWNERS
  // For kUnsafeTransition: the owner of the folder that holds `at`.
  std::string holder = {};
#endif
  // Whether `path` is a work file of a replacement (DOS's NETADDR1.AN$,
  // the new screen as it is written, or NETADDR1.AN~, the earlier one set
  // aside) rather than the file asked for.
  bool work_file = false;
};

// The reason in plain words, such as "no such file" or "folder /srv/bbs/c
// does not exist". Paths in it are as they are; the caller makes control
// bytes visible where it shows them.
std::string describe(const FileError& error);

// The system's own text for `error.os_error`, worded to follow a dash.
std::string system_reason(const FileError& error);

// The reason in plain words for a problem that only some hosts' file
// systems make (a FIFO, a link of another user's): each host words those
// it makes (platform/linux, platform/windows or platform/dos).
std::string host_problem_text(const FileError& error);

// The words for the problems that the file systems which name their
// problems (Linux's and Windows's, not DOS's, whose every fault is one of
// its error codes) have in common, such as "no such file" or "folder
// /srv/bbs/c does not exist"; nothing for any other. Their
// host_problem_text takes these first (platform/file_problem_texts.cc).
std::optional<std::string> named_problem_text(const FileError& error);

}  // namespace vemo::platform
