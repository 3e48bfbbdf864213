/*
 * Turns a batch file into a DOSBox run on host folders, and reads back what that run left on D:. A
 * caller puts RUN.BAT in the folder for D:, with the lines of after_case behind each program it
 * tries, and then starts DOSBox through run_dosbox, or joins several strings from dosbox_command
 * into one shell line. Afterwards errorlevel_in reads the .ERR file, while shown, rows_of and
 * has_status_line work on the cells of the .SCR file.
 */
#include "tests/dosbox.h"

#include <algorithm>
#include <fstream>

#include "tests/file_contents.h"

namespace vemo::testing {

namespace fs = std::filesystem;

std::string why_no_dos() {
  const fs::path build = VEMO_DOS_BUILD_DIR;
  for (const char* program : {"VEMO.EXE", "VEMOMEM.EXE", "VEMOLOW.EXE",
                              "SCRDUMP.EXE", "HOOK21.EXE"}) {
    if (!fs::exists(build / program)) {
      return "build the dos preset first (" + build.string() + ")";
    }
  }
  if (std::system("command -v dosbox >/dev/null 2>&1") != 0) {
    return "dosbox is not installed (sudo apt-get install dosbox)";
  }
  return "";
}

// The configuration is written now and closed on return, before the caller can run the command.
// Its name and the log's are fixed, so sessions that run at once each need a `dir` of their own.
std::string dosbox_command(const fs::path& dir, const DosDrives& drives) {
  std::ofstream config(dir / "dosbox.conf");
  config << "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n"
         << "[cpu]\ncore=normal\ncycles=max\n"
         << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
         << "[autoexec]\n";
  if (!drives.c.empty()) config << "mount c " << drives.c.string() << "\n";
  config << "mount d " << drives.d.string() << "\n";
  if (!drives.e.empty()) {
    config << "mount e " << drives.e.string() << " -t cdrom\n";
  }
  // CALL brings control back here after the batch file; without it, EXIT would not be reached and
  // DOSBox would stay open until the timeout, which gives a failing status.
  config << "d:\ncall RUN.BAT\nexit\n";
  return "cd " + dir.string() +
         " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox "
         "-conf dosbox.conf -noconsole >dosbox.log 2>&1";
}

std::string run_dosbox(const fs::path& dir, const DosDrives& drives) {
  const std::string command = dosbox_command(dir, drives);
  if (std::system(command.c_str()) != 0) {
    return "dosbox failed: " + read_file(dir / "dosbox.log");
  }
  return "";
}

std::string dos_quote(const std::string& arg) {
  return arg.find(' ') == std::string::npos ? arg : "\"" + arg + "\"";
}

// IF ERRORLEVEL 1 holds for 1 and above, so "one" means any such code. SCRDUMP.EXE must come last,
// because running it sets ERRORLEVEL anew.
std::string after_case(const std::string& name) {
  // Words, not digits: "ECHO 1>" could be read as a redirection. DOSBox
  // opens an IF's redirection even when the condition is false, so both
  // append.
  return "IF ERRORLEVEL 1 ECHO one>> D:\\" + name + ".ERR\r\n" +
         "IF NOT ERRORLEVEL 1 ECHO zero>> D:\\" + name + ".ERR\r\n" +
         "D:\\SCRDUMP.EXE D:\\" + name + ".SCR\r\n";
}

std::string errorlevel_in(const fs::path& file) {
  const std::string level = read_file(file);
  return level.substr(0, level.find_first_of(" \r"));
}

std::string shown(const Cells& cells) {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    std::string glyphs, attributes;
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t at =
          static_cast<std::size_t>(row * kColumns + column) * 2;
      if (at + 1 >= cells.size()) break;
      const auto glyph = static_cast<unsigned char>(cells[at]);
      glyphs += glyph >= 0x20 && glyph < 0x7F ? static_cast<char>(glyph) : '.';
      // Low four bits only: attribute 1E shows as E, its background left out.
      attributes +=
          "0123456789ABCDEF"[static_cast<unsigned char>(cells[at + 1]) & 0x0F];
    }
    text += glyphs + " | " + attributes + "\n";
  }
  return text;
}

std::vector<std::string> rows_of(const Cells& cells) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at + 2 * kColumns <= cells.size();
       at += 2 * kColumns) {
    std::string row;
    for (int column = 0; column < kColumns; ++column)
      row += cells[at + 2 * static_cast<std::size_t>(column)];
    // On a blank row npos + 1 wraps to 0, and the whole row goes.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

bool has_status_line(const Cells& cells, const std::string& line) {
  std::string glyphs;
  for (std::size_t at = 0; at < cells.size(); at += 2) glyphs += cells[at];
  const std::string wanted = " \xFE " + line;
  // From the start of a row, and with nothing after it on its last row: a
  // line too long for one row goes on at the start of the next.
  for (std::size_t at = 0; at + wanted.size() <= glyphs.size();
       at += kColumns) {
    if (glyphs.compare(at, wanted.size(), wanted) != 0) continue;
    const std::size_t end = at + wanted.size();
    // Rounds up to a row's end: a match from 80 to 173 gives 240, so cells 173 to 239 must be
    // blank.
    const std::size_t row_end = (end + kColumns - 1) / kColumns * kColumns;
    if (glyphs.find_first_not_of(' ', end) >= row_end) return true;
  }
  return false;
}

}  // namespace vemo::testing
