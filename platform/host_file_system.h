// The host's own file system, through POSIX calls.
#pragma once

#include "platform/file_system.h"

namespace vemo::platform {

class HostFileSystem final : public FileSystem {
 public:
  Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      const std::string& path) override;
  Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      const std::string& path) override;
};

}  // namespace vemo::platform
