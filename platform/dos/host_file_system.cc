// DOS: files through INT 21h. A screen is written under a name DOS makes
// up in its folder and then put in place; as DOS's rename does not
// replace a file, the earlier screen is first moved aside, and put back if
// the new one cannot take its name, so that every failure leaves it there.
#include "platform/host_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/dos/break_handlers.h"
#include "platform/dos/dos_calls.h"
#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

using dos::DosResult;

// DOS reads and writes at most 64 KiB less one byte at a time.
constexpr std::size_t kMostPerCall = 0x8000;

// Another node may hold a file for a moment: RA updates its record in
// USERON.BBS, and SHARE refuses a conflicting open or a read of a locked
// range meanwhile. Such a refusal is tried again a few times over about a
// second (5 tries, 4 ticks apart), as DOS's own sharing retry does,
// before it counts.
template <typename Call>
DosResult retrying_while_held(Call call) {
  constexpr int kTries = 5;
  constexpr std::uint16_t kPauseTicks = 4;
  DosResult result = call();
  for (int tried = 1;
       tried < kTries && (result.error == dos::kSharingViolation ||
                          result.error == dos::kLockViolation);
       ++tried) {
    dos::wait_ticks(kPauseTicks);
    result = call();
  }
  return result;
}

FileError error_for(const DosResult& result, const std::string& path) {
  int code = result.error;
  // DOS says "path not found" for a drive it does not have, too.
  if (code == dos::kPathNotFound && path.size() >= 2 && path[1] == ':') {
    const char letter = static_cast<char>(path[0] & ~0x20);
    if (letter >= 'A' && letter <= 'Z' &&
        !dos::drive_exists(letter - 'A' + 1)) {
      code = dos::kInvalidDrive;
    }
  }
  return FileError{FileProblem::kOther, path, "", code};
}

// The folder part of `path` with its final separator ("C:\RA\TXT\"),
// empty for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t end = path.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Creates a new, empty file of a name DOS makes up in the folder of
// `path`, and puts its full name in `name`; the handle is in ax.
DosResult create_beside(const std::string& path, std::string& name) {
  name = folder_of(path);
  name.append(13, '\0');
  const DosResult made = dos::create_unique_file(name.data());
  if (made) name.resize(name.find('\0'));
  return made;
}

class DosInputFile final : public InputFile {
 public:
  explicit DosInputFile(std::uint16_t handle, std::string path)
      : handle_(handle), path_(std::move(path)) {}
  ~DosInputFile() override { dos::close_file(handle_); }

  Expected<std::size_t, FileError> read(char* buffer,
                                        std::size_t size) override {
    const DosResult result = retrying_while_held([&] {
      return dos::read_file(
          handle_, buffer,
          static_cast<std::uint16_t>(std::min(size, kMostPerCall)));
    });
    if (!result) return unexpected(error_for(result, path_));
    return std::size_t{result.ax};
  }

 private:
  std::uint16_t handle_;
  std::string path_;
};

class DosOutputFile final : public OutputFile {
 public:
  DosOutputFile(std::uint16_t handle, std::string temporary, std::string path,
                std::optional<std::uint16_t> attributes)
      : handle_(handle),
        temporary_(std::move(temporary)),
        path_(std::move(path)),
        earlier_attributes_(attributes) {}

  ~DosOutputFile() override {
    if (open_) dos::close_file(handle_);
    if (!committed_) {
      dos::delete_file(temporary_.c_str());
      forget_temporary_file();
    }
  }

  std::optional<FileError> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const auto size =
          static_cast<std::uint16_t>(std::min(bytes.size(), kMostPerCall));
      const DosResult result = dos::write_file(handle_, bytes.data(), size);
      if (!result) return error_for(result, path_);
      // DOS writes what fits and says how much: less is a full disk.
      if (result.ax < size) {
        return error_for(DosResult{0, 0, 0, dos::kDiskFull}, path_);
      }
      bytes.remove_prefix(size);
    }
    return std::nullopt;
  }

  std::optional<FileError> commit() override {
    // DOS before 3.3 has no commit; closing writes the buffers all the same.
    const DosResult committed = dos::commit_file(handle_);
    if (!committed && committed.error != dos::kInvalidFunction) {
      return error_for(committed, path_);
    }
    open_ = false;
    if (const DosResult closed = dos::close_file(handle_); !closed) {
      return error_for(closed, path_);
    }
    if (earlier_attributes_) {
      if (auto error = replace_earlier()) return error;
    } else if (const DosResult renamed =
                   dos::rename_file(temporary_.c_str(), path_.c_str());
               !renamed) {
      return error_for(renamed, path_);
    }
    committed_ = true;
    forget_temporary_file();
    return std::nullopt;
  }

  std::optional<FileStamp> stamp() const override { return std::nullopt; }

 private:
  // The earlier screen moved aside under a name of DOS's making, the new
  // one renamed in with the earlier one's attributes, the earlier one
  // removed; if the new one cannot take the name, the earlier one is put
  // back.
  std::optional<FileError> replace_earlier() {
    std::string aside;
    const DosResult made = create_beside(path_, aside);
    if (!made) return error_for(made, path_);
    dos::close_file(made.ax);
    dos::delete_file(aside.c_str());
    // Ctrl-C between the two renames puts the earlier screen back too.
    dos::undo_on_break(aside.c_str(), path_.c_str());
    if (const DosResult moved = dos::rename_file(path_.c_str(), aside.c_str());
        !moved) {
      dos::nothing_to_undo_on_break();
      return error_for(moved, path_);
    }
    const DosResult renamed =
        dos::rename_file(temporary_.c_str(), path_.c_str());
    if (!renamed) dos::rename_file(aside.c_str(), path_.c_str());
    dos::nothing_to_undo_on_break();
    if (!renamed) return error_for(renamed, path_);
    if (*earlier_attributes_ != 0) {
      dos::set_file_attributes(path_.c_str(), *earlier_attributes_);
    }
    dos::delete_file(aside.c_str());
    return std::nullopt;
  }

  std::uint16_t handle_;
  std::string temporary_;
  std::string path_;
  std::optional<std::uint16_t> earlier_attributes_;
  bool open_ = true;
  bool committed_ = false;
};

}  // namespace

HostFileSystem::HostFileSystem(BoardAccess access)
    : access_(std::move(access)) {}

// Only the watcher keeps folders, and it runs on Linux alone.
void HostFileSystem::keep_folders() {}
void HostFileSystem::forget_folders() {}

Expected<std::unique_ptr<InputFile>, FileError>
HostFileSystem::open_for_reading(const std::string& path) {
  const DosResult opened =
      retrying_while_held([&] { return dos::open_file(path.c_str()); });
  if (!opened) {
    // DOS refuses to open a folder with "access denied".
    const DosResult attributes = dos::file_attributes(path.c_str());
    if (opened.error == dos::kAccessDenied && attributes &&
        (attributes.cx & dos::kFolder) != 0) {
      return unexpected(FileError{FileProblem::kIsAFolder, path});
    }
    return unexpected(error_for(opened, path));
  }
  // A device's name (CON, AUX, NUL) opens the device in any folder; the
  // keyboard would keep the run waiting.
  const DosResult device = dos::device_information(opened.ax);
  if (device && (device.dx & 0x80) != 0) {
    dos::close_file(opened.ax);
    return unexpected(FileError{FileProblem::kIsADevice, path});
  }
  return std::unique_ptr<InputFile>(
      std::make_unique<DosInputFile>(opened.ax, path));
}

Expected<std::unique_ptr<OutputFile>, FileError>
HostFileSystem::create_replacement(const std::string& path) {
  std::optional<std::uint16_t> earlier;
  if (const DosResult attributes = dos::file_attributes(path.c_str())) {
    if ((attributes.cx & dos::kFolder) != 0) {
      return unexpected(FileError{FileProblem::kIsAFolder, path});
    }
    // DOS would not let a read-only file be removed, nor should the
    // program.
    if ((attributes.cx & dos::kReadOnly) != 0) {
      return unexpected(
          error_for(DosResult{0, 0, 0, dos::kAccessDenied}, path));
    }
    earlier = attributes.cx;
  }
  std::string temporary;
  const DosResult made = create_beside(path, temporary);
  if (!made) return unexpected(error_for(made, path));
  register_temporary_file(temporary);
  return std::unique_ptr<OutputFile>(std::make_unique<DosOutputFile>(
      made.ax, std::move(temporary), path, earlier));
}

Expected<bool, FileError> HostFileSystem::remove_file(const std::string& path) {
  const auto nothing_there = [](const DosResult& result) {
    return result.error == dos::kFileNotFound ||
           result.error == dos::kPathNotFound;
  };
  const DosResult attributes = dos::file_attributes(path.c_str());
  if (!attributes) {
    if (nothing_there(attributes)) return false;
    return unexpected(error_for(attributes, path));
  }
  if ((attributes.cx & dos::kFolder) != 0) {
    return unexpected(FileError{FileProblem::kIsAFolder, path});
  }
  // DOS refuses to delete a read-only file, and so does the program.
  if ((attributes.cx & dos::kReadOnly) != 0) {
    return unexpected(error_for(DosResult{0, 0, 0, dos::kAccessDenied}, path));
  }
  const DosResult removed = dos::delete_file(path.c_str());
  if (!removed) {
    if (nothing_there(removed)) return false;
    return unexpected(error_for(removed, path));
  }
  return true;
}

std::optional<FileStamp> HostFileSystem::stamp(const std::string&) {
  return std::nullopt;
}

}  // namespace vemo::platform
