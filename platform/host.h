// Everything the program needs of the machine it runs on, handed to the
// parts that need it so that tests can hand in their own.
#pragma once

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace vemo::platform {

struct Host {
  Console& console;
  const Environment& environment;
  FileSystem& files;
};

}  // namespace vemo::platform
