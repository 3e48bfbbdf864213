// A folder of the Linux file system opened once (see Folder in
// file_system.h), for the parts of the Linux layer that open folders by
// their own walks: the board's system folder, whose owner decides whose
// rights are used.
#pragma once

#include <sys/stat.h>

#include <memory>

#include "platform/board_user.h"
#include "platform/expected.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/folder.h"
#include "platform/linux/resolve_path.h"

namespace vemo::platform {

// The folder `opened` (or the reason it could not be), from which each
// name is walked to with the rights of `access`, and matched as `names`
// says.
std::unique_ptr<Folder> folder_opened(Expected<OpenFolder, FileError> opened,
                                      const BoardAccess& access,
                                      NameMatching names);
// The same for the folder a walk that hands on its trail opened (or
// failed to): the trail is kept for TrailKeeper::take_trails, and, where
// the walk failed, the folder hands it on at each use.
std::unique_ptr<Folder> folder_walked(Walked<OpenFolder> walked,
                                      const BoardAccess& access,
                                      NameMatching names);

// The folder `folder` opened, where it is one of this layer's and could be
// opened; nothing otherwise.
const OpenFolder* opened_folder(const Folder& folder);

// The stamp of what `info` is the status of.
FileStamp stamp_of(const struct stat& info);

}  // namespace vemo::platform
