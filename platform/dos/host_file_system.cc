// DOS: files through INT 21h. A screen is written under a name of its
// own beside it (NETADDR1.AN$ for NETADDR1.ANS) and then put in place; as
// DOS's rename does not replace a file, the earlier screen is first moved
// aside under a second name of its own (NETADDR1.AN~), and put back if the
// new one cannot take its name, so that every failure leaves it there.
// The names are the screen's, never ones DOS makes up: DOS (and DOSBox in
// each of its processes) makes up the same names in the same order. Only
// another run of the same node can meet them, and a work file it is
// writing is waited for rather than removed (create_work_file).
#include "platform/host_file_system.h"

#include <algorithm>
#include <memory>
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

DosResult failed_with(std::uint16_t code) { return DosResult{0, 0, 0, code}; }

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

// The same for a work file of the file being replaced, said as itself.
FileError work_file_error(const DosResult& result, const std::string& path) {
  FileError error = error_for(result, path);
  error.work_file = true;
  return error;
}

bool nothing_there(const DosResult& result) {
  return result.error == dos::kFileNotFound ||
         result.error == dos::kPathNotFound;
}

// The name of the file's own for a step of its replacement: the last
// letter of its extension made `mark` (NETADDR1.ANS: NETADDR1.AN$ for the
// new file, NETADDR1.AN~ for the earlier one set aside); a shorter
// extension gets it added, a name without one gets it as its extension.
std::string work_name(const std::string& path, char mark) {
  const std::size_t name = path.find_last_of("\\/:");
  const std::size_t dot = path.rfind('.');
  std::string work = path;
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) {
    work += '.';
  } else if (path.size() - dot > 3) {
    work.pop_back();
  }
  work += mark;
  return work;
}

// Makes the work file `temporary`, noted for the break handlers before it
// exists, so that Ctrl-C at any moment removes it. Where the name is
// taken, another run of this node may be writing it this moment (a caller
// who came straight back, two windows set to one node): it is not this
// run's to remove, and is waited for. DOS (and DOSBox between its
// processes) keeps no lock that would tell a live run's file from one a
// crashed run left, so one still there after a few seconds, when a run
// takes a fraction of one, counts as a stray: kFileExists then.
DosResult create_work_file(const std::string& temporary) {
  constexpr std::uint16_t kPauseTicks = 4;
  constexpr int kMostPauses = 14;  // about three seconds
  DosResult made;
  for (int pause = 0;; ++pause) {
    register_temporary_file(temporary);
    made = dos::create_new_file(temporary.c_str());
    if (made || made.error != dos::kFileExists || pause == kMostPauses) break;
    forget_temporary_file();
    dos::wait_ticks(kPauseTicks);
  }
  if (!made) forget_temporary_file();
  return made;
}

// Removes a file of the replacement's own that an interrupted or crashed
// run left; nothing there is the usual case.
DosResult remove_leftover(const std::string& path) {
  const DosResult removed = dos::delete_file(path.c_str());
  return nothing_there(removed) ? DosResult{} : removed;
}

// Whether the file `path` holds exactly `bytes`, read back from the disk:
// a host that loses data at the close (DOSBox on a full disk of its host
// says every write went well) leaves a short file, which must not take
// the screen's name. Read at once into room for a byte more than it
// should hold: a call to fill it and one that finds the end, where pieces
// of a buffer on the small stack took a call for every 256 bytes.
DosResult holds_exactly(const std::string& path, std::string_view bytes) {
  const DosResult opened = dos::open_file(path.c_str());
  if (!opened) return opened;
  const std::size_t room = bytes.size() + 1;
  const auto back = std::make_unique_for_overwrite<char[]>(room);
  std::size_t at = 0;
  DosResult result;
  while (at < room) {
    const DosResult got = dos::read_file(
        opened.ax, back.get() + at,
        static_cast<std::uint16_t>(std::min(room - at, kMostPerCall)));
    if (!got) {
      result = got;
      break;
    }
    if (got.ax == 0) break;
    at += got.ax;
  }
  dos::close_file(opened.ax);
  if (!result) return result;
  if (at < bytes.size()) return failed_with(dos::kDiskFull);
  if (std::string_view(back.get(), at) != bytes) {
    return failed_with(dos::kWriteFault);
  }
  return result;
}

class DosInputFile final : public InputFile {
 public:
  explicit DosInputFile(std::uint16_t handle, const std::string& path)
      : handle_(handle), path_(path) {}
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
  // `stays`: a file of the replacement's own that could not be removed
  // before it began, said with the commit as leftover().
  DosOutputFile(std::uint16_t handle, const std::string& temporary,
                const std::string& path,
                std::optional<std::uint16_t> attributes,
                std::optional<FileError> stays)
      : handle_(handle),
        temporary_(temporary),
        path_(path),
        earlier_attributes_(attributes),
        leftover_(std::move(stays)) {}

  ~DosOutputFile() override {
    if (open_) dos::close_file(handle_);
    if (!committed_) {
      dos::delete_file(temporary_.c_str());
      forget_temporary_file();
    }
  }

  std::optional<FileError> write(std::string_view bytes) override {
    written_.append(bytes);
    while (!bytes.empty()) {
      const auto size =
          static_cast<std::uint16_t>(std::min(bytes.size(), kMostPerCall));
      const DosResult result = dos::write_file(handle_, bytes.data(), size);
      if (!result) return error_for(result, path_);
      // DOS writes what fits and says how much: less is a full disk.
      if (result.ax < size)
        return error_for(failed_with(dos::kDiskFull), path_);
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
    if (const DosResult whole = holds_exactly(temporary_, written_); !whole) {
      return error_for(whole, path_);
    }
    // From here the screen and its plain text change as one.
    dos::hold_breaks_to_the_end();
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

  std::optional<FileError> leftover() const override { return leftover_; }

 private:
  // The earlier screen moved aside, the new one renamed in with the
  // earlier one's attributes, the earlier one removed; if the new one
  // cannot take the name, the earlier one is put back. The rename to the
  // aside name fails where a file has that name, as DOS's rename never
  // replaces one: one that a crashed run left there is removed, and the
  // move tried again.
  std::optional<FileError> replace_earlier() {
    const std::string aside = work_name(path_, '~');
    DosResult moved = dos::rename_file(path_.c_str(), aside.c_str());
    if (!moved) {
      const DosResult cleared = dos::delete_file(aside.c_str());
      if (!cleared && !nothing_there(cleared)) {
        return work_file_error(cleared, aside);
      }
      if (cleared) moved = dos::rename_file(path_.c_str(), aside.c_str());
    }
    if (!moved) return error_for(moved, path_);
    const DosResult renamed =
        dos::rename_file(temporary_.c_str(), path_.c_str());
    if (!renamed) {
      dos::rename_file(aside.c_str(), path_.c_str());
      return error_for(renamed, path_);
    }
    if (*earlier_attributes_ != 0) {
      dos::set_file_attributes(path_.c_str(), *earlier_attributes_);
    }
    // The new screen is in place: an earlier one that cannot be removed
    // now is said, and the next run removes it.
    // Another run of this node may have removed it already.
    if (const DosResult removed = dos::delete_file(aside.c_str());
        !removed && !nothing_there(removed)) {
      leftover_ = error_for(removed, aside);
    }
    return std::nullopt;
  }

  std::uint16_t handle_;
  std::string temporary_;
  std::string path_;
  std::optional<std::uint16_t> earlier_attributes_;
  // What was written, to be read back before the commit.
  std::string written_;
  std::optional<FileError> leftover_;
  bool open_ = true;
  bool committed_ = false;
};

}  // namespace

HostFileSystem::HostFileSystem(BoardAccess access)
    : access_(std::move(access)) {}

// A folder is its path here (platform/folder.h): each file is reached
// from the drive's root again.
// This file system takes no name for another.
std::vector<std::string> HostFileSystem::take_notes() { return {}; }

Expected<std::unique_ptr<InputFile>, FileError>
HostFileSystem::open_for_reading(const std::string& path) {
  const DosResult opened =
      retrying_while_held([&] { return dos::open_file(path.c_str()); });
  if (!opened) {
    // DOS refuses to open a folder with "access denied".
    if (opened.error == dos::kAccessDenied) {
      const DosResult attributes = dos::file_attributes(path.c_str());
      if (attributes && (attributes.cx & dos::kFolder) != 0) {
        return unexpected(FileError{FileProblem::kIsAFolder, path});
      }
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
      return unexpected(error_for(failed_with(dos::kAccessDenied), path));
    }
    earlier = attributes.cx;
  }
  // What an interrupted or crashed run of this node left is removed where
  // it stands in the way: the new file's name, found taken as it is made;
  // the name the earlier screen is set aside to, when the move finds it
  // taken (replace_earlier). Without an earlier screen nothing is moved
  // aside, and a set-aside one a crashed run left, which would hold the
  // previous caller, is removed now.
  // One that cannot be removed is no reason to fail: the new screen still
  // goes in, and the leftover is said with it.
  std::optional<FileError> stays;
  if (!earlier) {
    const std::string aside = work_name(path, '~');
    if (const DosResult removed = remove_leftover(aside); !removed) {
      stays = error_for(removed, aside);
    }
  }
  const std::string temporary = work_name(path, '$');
  DosResult made = create_work_file(temporary);
  if (!made && made.error == dos::kFileExists) {
    if (const DosResult removed = dos::delete_file(temporary.c_str());
        !removed && !nothing_there(removed)) {
      return unexpected(work_file_error(removed, temporary));
    }
    made = create_work_file(temporary);
  }
  if (!made) {
    // A folder or drive that is not there ("path not found") is said of
    // the file; any other refusal of the work file, by its own name: a
    // folder that takes no new file (DOSBox says "file not found" for a
    // read-only host folder), the name still taken.
    return unexpected(made.error == dos::kPathNotFound
                          ? error_for(made, path)
                          : work_file_error(made, temporary));
  }
  return std::unique_ptr<OutputFile>(std::make_unique<DosOutputFile>(
      made.ax, temporary, path, earlier, std::move(stays)));
}

Expected<bool, FileError> HostFileSystem::remove_file(const std::string& path) {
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
    return unexpected(error_for(failed_with(dos::kAccessDenied), path));
  }
  const DosResult removed = dos::delete_file(path.c_str());
  if (!removed) {
    if (nothing_there(removed)) return false;
    return unexpected(error_for(removed, path));
  }
  return true;
}

}  // namespace vemo::platform
