// A file system held in memory, in the manner of ninja's VirtualFileSystem:
// files by their host path, paths that fail with a given problem, and a
// hook called at each call before it is answered (a lack of memory or a
// signal at that very call). Its folders stand for their paths.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vemo::testing {

class FakeFileSystem final : public platform::FileSystem {
 public:
  using FileError = platform::FileError;
  template <typename T>
  using Expected = platform::Expected<T, FileError>;

  Expected<std::unique_ptr<platform::InputFile>> open_for_reading(
      const std::string& path) override {
    if (auto failed = call(path)) return platform::unexpected(*failed);
    const auto found = files.find(path);
    if (found == files.end()) {
      return platform::unexpected(
          FileError{platform::FileProblem::kNoSuchFile, path});
    }
    return std::unique_ptr<platform::InputFile>(
        std::make_unique<Input>(found->second));
  }

  Expected<std::unique_ptr<platform::OutputFile>> create_replacement(
      const std::string& path) override {
    if (auto failed = call(path)) return platform::unexpected(*failed);
    return std::unique_ptr<platform::OutputFile>(
        std::make_unique<Output>(*this, path));
  }

  Expected<bool> remove_file(const std::string& path) override {
    if (auto failed = call(path)) return platform::unexpected(*failed);
    return files.erase(path) == 1;
  }

  std::map<std::string, std::string> files;
  // Paths whose every call fails with the problem given.
  std::map<std::string, platform::FileProblem> refused;
  // Called with the path of each call, before it is answered.
  std::function<void(const std::string& path)> before_call;

 private:
  std::optional<FileError> call(const std::string& path) {
    if (before_call) before_call(path);
    if (const auto problem = refused.find(path); problem != refused.end()) {
      return FileError{problem->second, path};
    }
    return std::nullopt;
  }

  class Input final : public platform::InputFile {
   public:
    explicit Input(std::string bytes) : bytes_(std::move(bytes)) {}
    Expected<std::size_t> read(char* buffer, std::size_t size) override {
      const std::size_t got = bytes_.copy(buffer, size, at_);
      at_ += got;
      return got;
    }

   private:
    std::string bytes_;
    std::size_t at_ = 0;
  };

  class Output final : public platform::OutputFile {
   public:
    Output(FakeFileSystem& files, std::string path)
        : files_(files), path_(std::move(path)) {}
    std::optional<FileError> write(std::string_view bytes) override {
      bytes_.append(bytes);
      return std::nullopt;
    }
    std::optional<FileError> commit() override {
      if (auto failed = files_.call(path_)) return failed;
      files_.files[path_] = bytes_;
      return std::nullopt;
    }

   private:
    FakeFileSystem& files_;
    std::string path_;
    std::string bytes_;
  };
};

}  // namespace vemo::testing
