// The board names its files with DOS paths ("C:\RA\CONFIG.RA"). This turns
// them into host paths and opens them, and when that fails it says where
// and why in one sentence that names both the path as the board wrote it
// and the host path it became.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/expected.h"
#include "platform/file_system.h"

namespace vemo::radata {

// "C:\RA\CONFIG.RA is /srv/bbs/c/RA/CONFIG.RA - no such file...", or just
// the host path and the reason where the board gave a host path.
std::string where_and_why(std::string_view dos_path,
                          const platform::FileError& error);

// A DOS path on this host, and the board's current drive (the drive of its
// RA directory, 0 when RA names none) for paths that start at a root. A
// view: the path is the caller's, for the call it is handed to.
struct BoardPath {
  std::string_view dos_path;
  char current_drive = 0;
};

// The host path, or (when its drive is not mapped) a sentence naming the
// variable to set.
platform::Expected<std::string, std::string> host_path_for(
    const platform::Environment& environment, const BoardPath& path);

// The host path of the board's system folder that RA names, or nothing
// where RA is unset, empty or on a drive that is not mapped (and so names
// no folder on this host).
std::optional<std::string> system_folder(
    const platform::Environment& environment);

// Opens the file for reading, or says where and why it cannot be.
platform::Expected<std::unique_ptr<platform::InputFile>, std::string>
open_board_file(const platform::Environment& environment,
                platform::FileSystem& files, const BoardPath& path);

// Reads at most `max_bytes` from the start of the file, or says where and
// why it cannot be read.
platform::Expected<std::string, std::string> read_board_file(
    const platform::Environment& environment, platform::FileSystem& files,
    const BoardPath& path, std::size_t max_bytes);

}  // namespace vemo::radata
