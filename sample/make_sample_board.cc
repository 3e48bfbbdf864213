// Makes the sample board in a folder: its CONFIG.RA and USERON.BBS, and the
// TXT folder that CONFIG.RA sends screens to, so that vemo runs on it at
// once:
//   make_sample_board sample/c/RA     (the system folder itself)
//   make_sample_board /tmp/c          (drive C:, the board in /tmp/c/RA)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "sample/sample_board.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: make_sample_board FOLDER\n"
    "Make the sample board, whose system folder the board knows as C:\\RA:\n"
    "CONFIG.RA (screens go to C:\\RA\\TXT), USERON.BBS (four nodes, one of\n"
    "them free) and the folder TXT. A FOLDER named RA is that system folder,\n"
    "and the folder above it stands for drive C:; any other FOLDER stands\n"
    "for drive C:, and the board goes into FOLDER/RA. Missing folders are\n"
    "made; files already there are replaced.\n";

bool named_ra(const std::filesystem::path& folder) {
  const std::string name = folder.filename().string();
  return name.size() == 2 && (name[0] == 'R' || name[0] == 'r') &&
         (name[1] == 'A' || name[1] == 'a');
}

// The vemo built beside this program, as a build folder holds them, for
// a line that runs before anything is installed; plain "vemo" (found on
// the PATH) where there is none.
std::string vemo_beside(const char* program) {
  std::error_code error;
  const std::filesystem::path here =
      std::filesystem::absolute(std::filesystem::path(program), error)
          .parent_path();
  for (const char* name : {"vemo", "vemo.exe"}) {
    if (!error && std::filesystem::is_regular_file(here / name, error)) {
      return "'" + (here / name).string() + "'";
    }
  }
  return "vemo";
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "-h" || first == "--help")) {
    std::cout << kUsage;
    return std::cout.flush() ? 0 : 1;
  }
  if (argc != 2 || first.empty() || first.starts_with('-')) {
    if (first.starts_with('-')) {
      std::cerr << "make_sample_board: unknown option " << first << "\n";
    }
    std::cerr << kUsage;
    return 2;
  }
  fs::path folder = fs::absolute(fs::path(first)).lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();  // "x/"
  if (!named_ra(folder)) folder /= "RA";
  std::error_code error;
  fs::create_directories(folder / "TXT", error);
  if (error) {
    std::cerr << "make_sample_board: cannot make " << (folder / "TXT").string()
              << " - " << error.message() << "\n";
    return 1;
  }
  for (const auto& [name, bytes] : vemo::sample::sample_board_files()) {
    const fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << "make_sample_board: cannot write " << path.string() << "\n";
      return 1;
    }
  }
  const fs::path drive = folder.parent_path();
  std::cout << "The board is in " << folder.string()
            << ". Run vemo on it as its batch file would:\n"
            << "  RA='" << vemo::sample::kRaDirectory << "' VEMO_DRIVE_C='"
            << drive.string() << "' " << vemo_beside(argv[0])
            << " 1 @bbs.example.org\n";
  return 0;
}
