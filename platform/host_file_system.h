// The host's own file system, through POSIX calls.
#pragma once

#include "platform/file_system.h"

namespace vemo::platform {

class HostFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> open_for_reading(const std::string& path) override;
  std::unique_ptr<OutputFile> create_replacement(
      const std::string& path) override;
};

}  // namespace vemo::platform
