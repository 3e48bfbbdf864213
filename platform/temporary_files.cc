#include "platform/temporary_files.h"

#include <csignal>
#include <cstring>
#include <span>

#include "platform/host_conventions.h"

namespace vemo::platform {
namespace {

// The host's fixed room rather than a std::string: a signal handler (on
// Windows, the control handler's own thread) may read it at any moment,
// so it is never freed or moved, and the heap is not touched.
volatile std::sig_atomic_t temporary_noted = 0;

}  // namespace

void register_temporary_file(std::string_view folder, std::string_view name) {
  temporary_noted = 0;
  const std::span<char> room = temporary_path_room();
  if (folder.size() + name.size() >= room.size()) return;
  std::memcpy(room.data(), folder.data(), folder.size());
  std::memcpy(room.data() + folder.size(), name.data(), name.size());
  room[folder.size() + name.size()] = '\0';
  temporary_noted = 1;
}

void register_temporary_file(std::string_view path) {
  register_temporary_file("", path);
}

void forget_temporary_file() { temporary_noted = 0; }

void remove_temporary_file() {
  if (temporary_noted != 0) remove_file_at_once(temporary_path_room().data());
  temporary_noted = 0;
}

}  // namespace vemo::platform
