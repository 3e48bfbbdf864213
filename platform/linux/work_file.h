// The work file a replacement is written into before it is renamed over
// the file it replaces: named for that file (".NETADDR1.ANS.new" beside
// NETADDR1.ANS), as DOS names its own (NETADDR1.AN$), so that a run that
// was killed leaves at most one, which the next run for that file finds.
//
// The run that writes it holds a lock on it (an open file description
// lock, which the kernel lets go when the run ends, however it ends)
// until it is renamed into place. A run that finds the name taken waits
// while a live run holds the lock, and removes a stray that no run holds
// (or anything else at the name) before it makes its own: it never puts
// in a file it did not write itself.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/expected.h"
#include "platform/file_error.h"
#include "platform/linux/descriptor.h"

namespace vemo::platform {

// The work file's name for the file `name`.
std::string work_file_name(std::string_view name);

struct WorkFile {
  Descriptor fd;  // opened for writing, locked
  std::string name;
  struct stat info;  // its status once made
};

// Makes and locks the work file for `name` in the folder `folder`, with
// the mode `mode` (less the umask), noted for the interrupt handlers
// under `shown_folder` (the folder's path as shown, up to its separator)
// from the moment it is held. Where a live run holds it, waits for up to
// five seconds, and then fails with kInUse. A failure names `shown`, the
// file to be replaced, whose folder refused (as `user`'s, where the
// kernel refused that user's rights), or which another run is replacing.
Expected<WorkFile, FileError> claim_work_file(int folder, std::string_view name,
                                              mode_t mode,
                                              std::string_view shown_folder,
                                              const std::string& shown,
                                              const std::string& user);

}  // namespace vemo::platform
