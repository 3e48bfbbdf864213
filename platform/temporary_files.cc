#include "platform/temporary_files.h"

#include <csignal>
#include <cstring>

namespace vemo::platform {
namespace {

// The host's fixed room rather than a std::string: a signal handler (on
// Windows, the control handler's own thread) may read it at any moment,
// so it is never freed or moved, and the heap is not touched.
volatile std::sig_atomic_t temporary_noted = 0;

}  // namespace

void register_temporary_file(std::string_view path) {
  temporary_noted = 0;
  const std::span<char> room = temporary_path_room();
  if (path.size() >= room.size()) return;
  std::memcpy(room.data(), path.data(), path.size());
  room[path.size()] = '\0';
  temporary_noted = 1;
}

void forget_temporary_file() { temporary_noted = 0; }

void remove_temporary_file() {
  if (temporary_noted != 0) remove_file_at_once(temporary_path_room().data());
  temporary_noted = 0;
}

}  // namespace vemo::platform
