// The file system as the program needs it: whole files read from the
// start, and files replaced only once their new content is complete.
// Every failure comes back as a FileError that says where and why.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.h"
#include "platform/file_error.h"

namespace vemo::platform {

// What tells one state of a file from another without reading it: which
// file it is, its size, when its content was last written, whose it is
// with which rights, and when any of that last changed (a rename, a
// chmod, a new link). Equal stamps mean the file is the one that was
// looked at before, untouched since. A stamp of which file it is and whose
// alone (a folder on the way) leaves the size and times 0.
struct FileStamp {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  unsigned long long size = 0;
  long long modified_nanoseconds = 0;
  unsigned owner = 0;
  unsigned group = 0;
  unsigned mode = 0;
  long long changed_nanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// Whether `stamp` is old enough to trust at `now_nanoseconds` (the system
// clock): file times tick coarsely (every few milliseconds), so a file
// written again within the tick that gave the stamp keeps it. A stamp
// under a second old in either time is confirmed some other way.
inline bool settled(const FileStamp& stamp, long long now_nanoseconds) {
  constexpr long long kSettled = 1'000'000'000;
  return now_nanoseconds - stamp.modified_nanoseconds > kSettled &&
         now_nanoseconds - stamp.changed_nanoseconds > kSettled;
}

// How the names of a folder's files are matched on a host whose names
// tell letter case apart (Linux). The board's files in any letter case,
// as DOS would match them, as a sysop may have written either. vemo's own
// files (its screens) only as written: they always bear vemo's names, so
// that finding one, or finding it gone, lists no folder. Hosts that match
// names in any letter case themselves need neither.
enum class NameMatching { kAnyCase, kAsWritten };

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes into `buffer`. Returns how many were read,
  // 0 at the end of the file, or the reason reading failed.
  virtual Expected<std::size_t, FileError> read(char* buffer,
                                                std::size_t size) = 0;
};

// A file being written under a temporary name beside its final one.
// Destroying it before a successful commit() removes the temporary file
// and leaves any earlier file of the final name untouched.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends `bytes`; the reason when they could not all be written.
  [[nodiscard]] virtual std::optional<FileError> write(
      std::string_view bytes) = 0;
  // Makes the written content durable and puts it in place under the final
  // name, keeping the read and write bits (and, where the process may set
  // them, the owner and group) of the regular file it replaces; no other
  // mode bit is ever given to it. Returns the reason when
  // any step failed, in which case the earlier file is left as it was.
  [[nodiscard]] virtual std::optional<FileError> commit() = 0;
#if VEMO_HOLDS_FOLDERS_OPEN
  // The stamp of the file as committed, taken from the file itself rather
  // than from its name, which another program may take over at once;
  // nothing before a commit. Only where folders are held open: the watcher
  // compares screens by their stamps.
  virtual std::optional<FileStamp> stamp() const { return std::nullopt; }
#endif
#if VEMO_NAMES_TELL_CASE_APART
  // Whether a file stood at the final name as written when this was made:
  // where none did, one may stand there in another letter case (see
  // Folder::names_in_other_case). Only where names tell case apart; a
  // file system of the tests always finds one.
  virtual bool found_at_its_name() const { return true; }
#endif
  // After a commit: a file of the replacement's own that could not be
  // removed once the new content was in place (on DOS, the earlier file
  // set aside under a name of its own), with the reason; the host's next
  // replacement of the same file removes it. Nothing on hosts that leave
  // none.
  virtual std::optional<FileError> leftover() const { return std::nullopt; }
};

class Folder;  // platform/folder.h: as the host holds folders

class FileSystem {
 public:
  virtual ~FileSystem() = default;
#if VEMO_HOLDS_FOLDERS_OPEN
  // Opens the folder `path`: a host path that ends in its separator (or
  // is empty, for the working folder), to which a file's name is appended
  // as it is, its files' names matched as `names` says. By default the
  // folder stands for that path. Only where the host holds folders open:
  // elsewhere a folder is a value (platform::open_folder).
  virtual std::unique_ptr<Folder> open_folder(const std::string& path,
                                              NameMatching names);
#endif
  // Opens `path` for reading, or says why it cannot be read. Only a
  // regular file is opened: a folder, FIFO, device or socket is refused at
  // once, without waiting on it. Names are matched case-insensitively where
  // they do not exist as written, as DOS would.
  virtual Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      const std::string& path) = 0;
  // Starts a replacement of `path`, or says why its directory cannot take
  // it. Matches names as open_for_reading does; a new file keeps the case
  // it is written in. Whatever stands at the name (a link, a FIFO) but a
  // folder is replaced by a plain file.
  virtual Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      const std::string& path) = 0;
  // Removes what stands at `path` (a link itself, not what it points to),
  // matching names as open_for_reading does: true when something was
  // removed, false when there was nothing (nor its folder). A folder is
  // never removed, nor a file the host marks read-only.
  virtual Expected<bool, FileError> remove_file(const std::string& path) = 0;
  // What the file system did on its own that the sysop should know of,
  // since it was last asked, a sentence each: a short name of DOSBox's
  // (TEXTFI~1) taken for the long name it stands for.
  virtual std::vector<std::string> take_notes() { return {}; }
};

// Reads at most `max_bytes` from the start of `path`: a file counts as
// opened only if it can be read.
Expected<std::string, FileError> read_prefix(FileSystem& files,
                                             const std::string& path,
                                             std::size_t max_bytes);

// The folder of `path`, the host path of a file named `name`: all of it
// before the name, its last separator included.
std::string folder_of(const std::string& path, std::string_view name);

// The host path of the file `name` in the folder `folder`, a host path
// that ends in its separator (or is empty, for the working folder).
inline std::string path_in_folder(std::string_view folder,
                                  std::string_view name) {
  std::string path;
  path.reserve(folder.size() + name.size());
  path.append(folder).append(name);
  return path;
}

}  // namespace vemo::platform
