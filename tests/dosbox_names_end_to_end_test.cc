// DOSBox's short names for long host names, as DOSBox itself shows them:
// a folder of long, spaced, dotted and clashing names, each file of a size
// of its own, listed by DIR in DOSBox, against the names vemo works out
// from the host's listing. The sizes tie each short name to its long one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dosformats/dosbox_names.h"
#include "tests/dosbox.h"
#include "tests/file_contents.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

// The names and sizes of the files DIR lists in `listing` ("ABCDEF~1 ANS
// 3 ..."), by size.
std::map<std::uintmax_t, std::string> listed_by_size(const std::string& text) {
  std::map<std::uintmax_t, std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 13 || line[0] == ' ' || line.find("<DIR>") != line.npos) {
      continue;
    }
    const auto trimmed = [](std::string part) {
      part.erase(part.find_last_not_of(' ') + 1);
      return part;
    };
    const std::string name = trimmed(line.substr(0, 8));
    const std::string extension = trimmed(line.substr(9, 3));
    std::istringstream rest(line.substr(12));
    std::string size;
    rest >> size;
    std::erase(size, ',');
    if (size.empty() || size.find_first_not_of("0123456789") != size.npos) {
      continue;
    }
    found[std::stoull(size)] =
        extension.empty() ? name : name + "." + extension;
  }
  return found;
}

TEST(DosboxNames, AsDosboxItselfShowsThem) {
  VEMO_NEEDS_DOSBOX();
  const TemporaryDirectory dir;
  const std::vector<std::string> names = {
      "TextFiles",        "Text Files",     "textfiles2",      "TEXTFI~1",
      "abcdefgh.ansi",    "abcdefghij.asc", "abcdefghij.ans",  "a b c.txt",
      "My.Long.Name.txt", "lower.txt",      "ALLCAPSLONGNAME", ".hidden",
      "aaaaaaaaa1",       "aaaaaaaaa2",     "aaaaaaaaa3",      "aaaaaaaaa4",
      "aaaaaaaaa5",       "aaaaaaaaa6",     "aaaaaaaaa7",      "aaaaaaaaa8",
      "aaaaaaaaa9",       "aaaaaaaaa10",    "aaaaaaaaa11"};
  dir.make_directory("c/L");
  dir.make_directory("d");
  std::map<std::string, std::uintmax_t> size_of;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::ofstream(dir / ("c/L/" + names[i])) << std::string(i + 1, 'x');
    size_of[names[i]] = i + 1;
  }
  std::vector<std::string> listing;
  for (const auto& entry : fs::directory_iterator(dir / "c/L")) {
    listing.push_back(entry.path().filename().string());
  }
  std::ofstream(dir / "d/RUN.BAT")
      << "@ECHO OFF\r\nDIR C:\\L > D:\\DIR.TXT\r\n";
  ASSERT_EQ(run_dosbox(dir.path(), {dir / "c", dir / "d"}), "");
  const auto shown = listed_by_size(read_file(dir / "d/DIR.TXT"));
  const std::vector<std::string> worked_out = dosformats::dosbox_names(listing);
  for (std::size_t i = 0; i < listing.size(); ++i) {
    SCOPED_TRACE(listing[i]);
    const auto found = shown.find(size_of.at(listing[i]));
    ASSERT_NE(found, shown.end()) << read_file(dir / "d/DIR.TXT");
    EXPECT_EQ(worked_out[i], found->second);
  }
}

}  // namespace
}  // namespace vemo::testing
