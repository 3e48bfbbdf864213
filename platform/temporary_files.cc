#include "platform/temporary_files.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace vemo::platform {
namespace {

// The path on the heap, just as long as it is (DOS's memory is short),
// but made and freed only outside the handler: the handler reads it once
// `temporary_noted` says it is complete, and a path is freed only after
// that says it is not.
char* temporary_path = nullptr;
volatile std::sig_atomic_t temporary_noted = 0;

void drop_path() {
  temporary_noted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  delete[] temporary_path;
  temporary_path = nullptr;
}

}  // namespace

void register_temporary_file(std::string_view path) {
  drop_path();
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.data(), path.size());
  copy[path.size()] = '\0';
  temporary_path = copy;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporary_noted = 1;
}

void forget_temporary_file() { drop_path(); }

void remove_temporary_file() {
  if (temporary_noted != 0) remove_file_at_once(temporary_path);
  temporary_noted = 0;
}

}  // namespace vemo::platform
