// Writes the sample board's CONFIG.RA and USERON.BBS into a directory:
//   make_sample_board sample/c/RA
#include <fstream>
#include <iostream>

#include "sample/sample_board.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_board DIRECTORY\n";
    return 2;
  }
  for (const auto& [name, bytes] : vemo::sample::sample_board_files()) {
    const std::string path = std::string(argv[1]) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << "make_sample_board: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
