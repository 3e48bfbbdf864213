// The sample board shipped with the program: a CONFIG.RA and a USERON.BBS
// with a few callers online, for trying vemo out and for its tests.
#pragma once

#include <map>
#include <string>

namespace vemo::sample {

// The board's directory as the board knows it, and where its screens go.
inline constexpr const char* kRaDirectory = "C:\\RA";
inline constexpr const char* kOutputDirectory = "C:\\RA\\TXT";

// File name to bytes, for the files of the RA directory.
std::map<std::string, std::string> sample_board_files();

}  // namespace vemo::sample
