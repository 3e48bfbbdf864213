// Windows: files through the Win32 calls, so that each failure comes with
// the system's own reason, and a screen written under a work file named
// for it, held open without sharing its writing until it is renamed over
// the screen through that very handle.
#include "platform/host_file_system.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/temporary_files.h"

namespace vemo::platform {
namespace {

// How long a screen the board holds open is waited for before the write
// counts as failed: Windows refuses to replace a file that is open, and a
// board shows a screen for a moment only.
constexpr int kReplaceAttempts = 40;
constexpr DWORD kReplacePauseMilliseconds = 50;

// How long a work file that another live run holds is waited for: a run
// holds it for a few milliseconds, unless its disk hangs.
constexpr int kClaimAttempts = 250;
constexpr DWORD kClaimPauseMilliseconds = 20;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// `path` as the system calls take it: in UTF-16 (the program's paths are
// in the ANSI code page, as the environment hands them over), and, when a
// full path is longer than the old limit of 260 characters, with the
// "\\?\" prefix that lifts it. The prefix turns off the system's own
// clean-up of the path, so its separators are put right here.
std::wstring system_path(const std::string& path) {
  std::string full = path;
  if (path.size() >= MAX_PATH && path.size() >= 3 && path[1] == ':' &&
      is_separator(path[2])) {
    std::replace(full.begin(), full.end(), '/', '\\');
    full.insert(0, "\\\\?\\");
  }
  const int size = MultiByteToWideChar(
      CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()),
                      wide.data(), size);
  return wide;
}

DWORD attributes_of(const std::string& path) {
  return GetFileAttributesW(system_path(path).c_str());
}

bool is_folder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folders above the last name of `path`, outermost first, each as a
// path; a drive ("C:") or a share ("\\server\share") is not one of them.
template <typename Visit>
void for_each_folder_on_the_way(const std::string& path, Visit visit) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') start = 2;
  if (path.starts_with("\\\\")) {  // \\server\share
    start = path.find_first_of("\\/", 2);
    if (start != std::string::npos)
      start = path.find_first_of("\\/", start + 1);
    if (start == std::string::npos) return;
  }
  for (std::size_t at = start; at < path.size(); ++at) {
    if (!is_separator(path[at]) || at == start || is_separator(path[at - 1])) {
      continue;
    }
    if (!visit(path.substr(0, at))) return;
  }
}

FileError error_for(DWORD error, const std::string& path) {
  FileError e{FileProblem::kOther, path, "", static_cast<int>(error)};
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
      e.problem = FileProblem::kNoSuchFile;
      for_each_folder_on_the_way(path, [&](const std::string& folder) {
        const DWORD attributes = attributes_of(folder);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
          e.problem = FileProblem::kFolderMissing;
        } else if (!is_folder(attributes)) {
          e.problem = FileProblem::kNotAFolder;
        } else {
          return true;
        }
        e.at = folder;
        return false;
      });
      if (e.problem == FileProblem::kNoSuchFile &&
          error == ERROR_INVALID_NAME) {
        e.problem = FileProblem::kOther;
      }
      break;
    case ERROR_ACCESS_DENIED:
      // Windows says so for a folder opened as a file, too.
      e.problem = is_folder(attributes_of(path))
                      ? FileProblem::kIsAFolder
                      : FileProblem::kPermissionDenied;
      break;
    case ERROR_WRITE_PROTECT:
      e.problem = FileProblem::kReadOnly;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      e.problem = FileProblem::kNoSpace;
      break;
    case ERROR_FILE_TOO_LARGE:
      e.problem = FileProblem::kFileSizeLimit;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      e.problem = FileProblem::kInUse;
      break;
    case ERROR_CANT_RESOLVE_FILENAME:
      e.problem = FileProblem::kLinkLoop;
      break;
    default:
      break;
  }
  return e;
}

class HostInputFile final : public InputFile {
 public:
  HostInputFile(HANDLE handle, std::string path)
      : handle_(handle), path_(std::move(path)) {}
  ~HostInputFile() override { CloseHandle(handle_); }
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  Expected<std::size_t, FileError> read(char* buffer,
                                        std::size_t size) override {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
    if (!ReadFile(handle_, buffer, want, &got, nullptr)) {
      return unexpected(error_for(GetLastError(), path_));
    }
    return static_cast<std::size_t>(got);
  }

 private:
  HANDLE handle_;
  std::string path_;
};

bool held_open(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
}

// The attributes a new screen takes from the one it replaces. Read-only is
// not among them, as it would stop the next replacement.
DWORD attributes_to_keep(const std::string& target) {
  const DWORD existing = attributes_of(target);
  if (existing == INVALID_FILE_ATTRIBUTES) return FILE_ATTRIBUTE_NORMAL;
  const DWORD kept =
      existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

bool set_attributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic,
                                    sizeof basic) != 0;
}

// Renames the file open at `handle` to `target`, replacing what stands
// there: the file renamed is this handle's, whatever has happened to its
// name meanwhile.
DWORD rename_to(HANDLE handle, const std::string& target) {
  const std::wstring name = system_path(target);
  std::vector<char> room(sizeof(FILE_RENAME_INFO) +
                         name.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(room.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), rename->FileName);
  rename->FileName[name.size()] = L'\0';
  if (SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                 static_cast<DWORD>(room.size()))) {
    return ERROR_SUCCESS;
  }
  return GetLastError();
}

class HostOutputFile final : public OutputFile {
 public:
  HostOutputFile(HANDLE handle, std::string work, std::string target)
      : handle_(handle), work_(std::move(work)), target_(std::move(target)) {
    register_temporary_file(work_);
  }
  ~HostOutputFile() override {
    // Removed through the handle that holds it, so that no other run's
    // file of the same name is touched.
    if (!committed_) {
      FILE_DISPOSITION_INFO remove{TRUE};
      SetFileInformationByHandle(handle_, FileDispositionInfo, &remove,
                                 sizeof remove);
    }
    CloseHandle(handle_);
    forget_temporary_file();
  }

  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  std::optional<FileError> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD put = 0;
      const DWORD piece =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
      if (!WriteFile(handle_, bytes.data(), piece, &put, nullptr)) {
        return error_for(GetLastError(), target_);
      }
      bytes.remove_prefix(put);
    }
    return std::nullopt;
  }

  std::optional<FileError> commit() override {
    if (!FlushFileBuffers(handle_)) return error_for(GetLastError(), target_);
    if (!set_attributes(handle_, attributes_to_keep(target_))) {
      return error_for(GetLastError(), target_);
    }
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
      error = rename_to(handle_, target_);
      if (error == ERROR_SUCCESS || !held_open(error)) break;
      Sleep(kReplacePauseMilliseconds);
    }
    if (error != ERROR_SUCCESS) {
      FileError failure = error_for(error, target_);
      // Still refused after the wait: the board (or another program) keeps
      // the screen open.
      if (held_open(error) && failure.problem != FileProblem::kIsAFolder) {
        failure.problem = FileProblem::kInUse;
      }
      return failure;
    }
    committed_ = true;
    return std::nullopt;
  }

 private:
  HANDLE handle_;
  std::string work_;
  std::string target_;
  bool committed_ = false;
};

// Opens the work file `work` for writing, emptied, and held without
// sharing its writing: a stray of a run that ended is taken over, and one
// that a live run holds is waited for. Others may only remove it (the
// interrupt handler does). INVALID_HANDLE_VALUE with the reason in
// `error`, ERROR_SHARING_VIOLATION where a live run held it throughout.
HANDLE claim_work_file(const std::string& work, DWORD& error) {
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    const HANDLE handle = CreateFileW(
        system_path(work).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      if (SetEndOfFile(handle)) return handle;
      error = GetLastError();
      CloseHandle(handle);
      return INVALID_HANDLE_VALUE;
    }
    error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION) return INVALID_HANDLE_VALUE;
    Sleep(kClaimPauseMilliseconds);
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HostFileSystem::HostFileSystem(BoardAccess access)
    : access_(std::move(access)) {}

// A folder is its path here (platform/folder.h): each file is reached
// from the drive's root again.
// This file system takes no name for another.
std::vector<std::string> HostFileSystem::take_notes() { return {}; }

// A board's files are guarded by their access lists, which the program's
// own account already meets; there is no root to leave, and opening the
// folder is all.
Expected<BoardFolder, std::string> open_board_folder(const std::string& folder,
                                                     HostFileSystem& files) {
  return BoardFolder{BoardAccess{},
                     open_folder(files, folder, NameMatching::kAnyCase)};
}

// A file marked read-only is refused by DeleteFile itself.
Expected<bool, FileError> HostFileSystem::remove_file(const std::string& path) {
  if (DeleteFileW(system_path(path).c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return false;
  }
  return unexpected(error_for(error, path));
}

Expected<std::unique_ptr<InputFile>, FileError>
HostFileSystem::open_for_reading(const std::string& path) {
  const HANDLE handle =
      CreateFileW(system_path(path).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return unexpected(error_for(GetLastError(), path));
  }
  return std::unique_ptr<InputFile>(
      std::make_unique<HostInputFile>(handle, path));
}

Expected<std::unique_ptr<OutputFile>, FileError>
HostFileSystem::create_replacement(const std::string& path) {
  if (is_folder(attributes_of(path))) {
    return unexpected(error_for(ERROR_ACCESS_DENIED, path));
  }
  const std::size_t separator = path.find_last_of("\\/");
  const std::string directory =
      separator == std::string::npos ? "" : path.substr(0, separator + 1);
  const std::string name =
      separator == std::string::npos ? path : path.substr(separator + 1);
  // Named for the screen, in the same folder, so that the rename stays on
  // one volume and a killed run leaves at most this one, which the next
  // run takes over.
  const std::string work = directory + "." + name + ".new";
  DWORD error = ERROR_SUCCESS;
  const HANDLE handle = claim_work_file(work, error);
  if (handle == INVALID_HANDLE_VALUE) return unexpected(error_for(error, path));
  return std::unique_ptr<OutputFile>(
      std::make_unique<HostOutputFile>(handle, work, path));
}

}  // namespace vemo::platform
