// A small tmpfs mounted over a folder of a test's board, for faults only a
// file system of its own can show: a full disk, a read-only mount. Only
// root may mount; elsewhere `mounted()` is false and the test skips.
#pragma once

#include <sys/mount.h>

#include <string>

namespace vemo::testing {

class ScratchMount {
 public:
  ScratchMount(std::string folder, const std::string& options)
      : folder_(std::move(folder)) {
    mounted_ =
        mount("vemo-test", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~ScratchMount() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  // Makes the mount read-only from now on.
  bool make_read_only() const {
    return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                 nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace vemo::testing
