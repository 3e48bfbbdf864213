// The one temporary file a run may have open, known process-wide so that
// an interrupted run can still remove it.
#pragma once

#include <string_view>

namespace vemo::platform {

// Notes `path` as the temporary file in progress (one at a time).
void register_temporary_file(std::string_view path);
// The same for the file `name` in `folder` (a path that ends in its
// separator, or empty).
void register_temporary_file(std::string_view folder, std::string_view name);
// Forgets the noted path once the file is renamed or removed.
void forget_temporary_file();
// Removes the noted file, if any. Safe to call from a signal handler.
void remove_temporary_file();

}  // namespace vemo::platform
