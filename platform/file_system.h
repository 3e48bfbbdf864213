// The file system as the program needs it: whole files read from the
// start, and files replaced only once their new content is complete.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::platform {

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes into `buffer`. Returns how many were read,
  // 0 at the end of the file, or -1 when reading failed.
  virtual long read(char* buffer, std::size_t size) = 0;
};

// A file being written under a temporary name beside its final one.
// Destroying it before a successful commit() removes the temporary file
// and leaves any earlier file of the final name untouched.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends `bytes`; false when they could not all be written.
  virtual bool write(std::string_view bytes) = 0;
  // Makes the written content durable and puts it in place under the final
  // name, keeping the permission bits of the file it replaces. False when
  // any step failed, in which case the earlier file is left as it was.
  virtual bool commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `path` for reading; nothing when it does not exist, is a
  // directory or may not be read. Names are matched case-insensitively
  // where they do not exist as written, as DOS would.
  virtual std::unique_ptr<InputFile> open_for_reading(
      const std::string& path) = 0;
  // Starts a replacement of `path`; nothing when its directory does not
  // exist or cannot take a new file. Matches names as open_for_reading
  // does; a new file keeps the case it is written in.
  virtual std::unique_ptr<OutputFile> create_replacement(
      const std::string& path) = 0;
};

// Reads at most `max_bytes` from the start of `path`. Nothing when the file
// cannot be opened or reading it fails: a file counts as opened only if it
// can be read.
std::optional<std::string> read_prefix(FileSystem& files,
                                       const std::string& path,
                                       std::size_t max_bytes);

}  // namespace vemo::platform
