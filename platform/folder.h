// A folder of the board, from which its files are reached by name, as the
// host can have one. Where the host holds a folder open (Linux), a Folder
// is an interface with the host's own implementation, and each name is
// looked up in the folder opened: nothing done on the way to it
// afterwards changes which folder that is, and the way is walked once for
// all its files. Elsewhere (DOS, Windows) a folder is its path, a plain
// value with no calls of its own but the file system's. Either way
// opening one never fails: a folder that cannot be opened says why at
// each use, naming the file asked for, as a walk to that file would.
//
// The portable code holds a folder as a FolderHandle, which may be empty,
// made by open_folder(); pointer_to() is the folder it holds, if any.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/expected.h"
#include "platform/file_error.h"
#include "platform/file_system.h"

namespace vemo::platform {

#if VEMO_HOLDS_FOLDERS_OPEN

class Folder {
 public:
  virtual ~Folder() = default;
  // As the FileSystem's calls of the same names, for the file `name` in
  // this folder (or a path in it, "TXT/NETADDR1.ANS"). Names are matched
  // as the folder was opened for.
  virtual std::unique_ptr<Folder> open_folder(std::string_view path,
                                              NameMatching names) = 0;
  virtual Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      std::string_view name) = 0;
  virtual Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      std::string_view name) = 0;
  virtual Expected<bool, FileError> remove_file(std::string_view name) = 0;
  // The entries of this folder whose names equal one of `names` but for
  // letter case, and none of them as written, from one listing: none
  // where it cannot be listed, or where the folder stands for its path
  // (a file system of the tests).
  virtual std::vector<std::string> names_in_other_case(
      const std::vector<std::string>&) {
    return {};
  }
  // Why the folder could not be opened, where it was and could not be;
  // nothing where it stands for its path, whose failures show at each use.
  virtual const FileError* failure() const { return nullptr; }
  // The stamp of the regular file `name`, without following a link at
  // its name; nothing where there is none or it cannot be looked at, or
  // where the folder stands for its path.
  virtual std::optional<FileStamp> stamp(std::string_view name) = 0;
};

using FolderHandle = std::unique_ptr<Folder>;

inline FolderHandle open_folder(FileSystem& files, const std::string& path,
                                NameMatching names) {
  return files.open_folder(path, names);
}

inline Folder* pointer_to(const FolderHandle& folder) { return folder.get(); }

#else

#if VEMO_NAMES_TELL_CASE_APART
#error \
    "A host whose names tell letter case apart lists its folders: it holds them open"
#endif

class Folder {
 public:
  // The folder `path`, a host path that ends in its separator (or is
  // empty, for the working folder), to which a file's name is appended as
  // it is. The file system matches names in any letter case itself.
  Folder(FileSystem& files, const std::string& path)
      : files_(&files), path_(path) {}
  Folder(FileSystem& files, std::string&& path)
      : files_(&files), path_(std::move(path)) {}

  Folder open_folder(std::string_view path, NameMatching) const {
    return Folder(*files_, path_of(path));
  }
  Expected<std::unique_ptr<InputFile>, FileError> open_for_reading(
      std::string_view name) const {
    return files_->open_for_reading(path_of(name));
  }
  Expected<std::unique_ptr<OutputFile>, FileError> create_replacement(
      std::string_view name) const {
    return files_->create_replacement(path_of(name));
  }
  Expected<bool, FileError> remove_file(std::string_view name) const {
    return files_->remove_file(path_of(name));
  }

 private:
  std::string path_of(std::string_view name) const {
    return path_in_folder(path_, name);
  }

  FileSystem* files_;
  std::string path_;
};

using FolderHandle = std::optional<Folder>;

inline FolderHandle open_folder(FileSystem& files, const std::string& path,
                                NameMatching) {
  return Folder(files, path);
}

inline Folder* pointer_to(FolderHandle& folder) {
  return folder ? &*folder : nullptr;
}

#endif

// Reads at most `max_bytes` from the start of the file `name` in
// `folder`: a file counts as opened only if it can be read.
Expected<std::string, FileError> read_prefix(Folder& folder,
                                             std::string_view name,
                                             std::size_t max_bytes);

}  // namespace vemo::platform
