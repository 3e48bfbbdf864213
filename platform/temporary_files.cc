#include "platform/temporary_files.h"

#include <csignal>
#include <cstring>

namespace vemo::platform {
namespace {

// A fixed buffer rather than a std::string: a signal handler may read it
// but must not touch the heap.
// Room for any path the host gives a file.
char temporary_path[4096];
volatile std::sig_atomic_t temporary_noted = 0;

}  // namespace

void register_temporary_file(std::string_view path) {
  temporary_noted = 0;
  if (path.size() >= sizeof temporary_path) return;
  std::memcpy(temporary_path, path.data(), path.size());
  temporary_path[path.size()] = '\0';
  temporary_noted = 1;
}

void forget_temporary_file() { temporary_noted = 0; }

void remove_temporary_file() {
  if (temporary_noted != 0) remove_file_at_once(temporary_path);
  temporary_noted = 0;
}

}  // namespace vemo::platform
