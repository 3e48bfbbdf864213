// Running the DOS build in DOSBox without a window, for the DOS tests:
// drives made of host folders, a batch file as a board would run it, and
// what the run left (ERRORLEVEL, the text screen SCRDUMP.EXE saved).
//
// Needs the dos preset built (build-dos/) and dosbox on the PATH; without
// them the tests are skipped with the reason, unless VEMO_REQUIRE_DOS is
// set (as CI sets it), when that is a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::testing {

inline constexpr std::string_view kHost = "@bbs.example.org";
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// Why DOS programs cannot run here: the dos preset not built, or no
// DOSBox; empty when they can.
std::string why_no_dos();

// Where DOSBox finds its drives: C: and D: are folders, E: a CD-ROM (which
// DOS cannot write); an empty path leaves the drive out.
struct DosDrives {
  std::filesystem::path c;
  std::filesystem::path d;
  std::filesystem::path e = {};
};

// The shell command that runs D:\RUN.BAT in DOSBox without a window, with
// `dir` holding DOSBox's own files (its configuration and log).
std::string dosbox_command(const std::filesystem::path& dir,
                           const DosDrives& drives);

// Runs D:\RUN.BAT in DOSBox; the reason where it failed.
std::string run_dosbox(const std::filesystem::path& dir,
                       const DosDrives& drives);

// A DOS batch-file argument, quoted where it holds a blank.
std::string dos_quote(const std::string& arg);

// The batch lines that record a case's ERRORLEVEL in D:\`name`.ERR, as
// "one" or "zero", and its text screen in D:\`name`.SCR.
std::string after_case(const std::string& name);
std::string errorlevel_in(const std::filesystem::path& file);

// The text screen after a case: its cells, two bytes each (glyph and PC
// attribute), row after row.
using Cells = std::string;

// The screen as lines of text and of attributes, for a readable
// difference.
std::string shown(const Cells& cells);

// The screen's rows as code-page-437 text, without trailing blanks.
std::vector<std::string> rows_of(const Cells& cells);

// Whether the screen shows the status line `line` (after its bullet), on
// as many rows as it takes.
bool has_status_line(const Cells& cells, const std::string& line);

}  // namespace vemo::testing

// Skips a test whose DOSBox session did not run, or fails it where
// VEMO_REQUIRE_DOS says it must run (as CI does).
#define VEMO_NEEDS_SESSION(run)                         \
  do {                                                  \
    if (!(run).skipped.empty()) {                       \
      if (std::getenv("VEMO_REQUIRE_DOS") != nullptr) { \
        FAIL() << (run).skipped;                        \
      }                                                 \
      GTEST_SKIP() << (run).skipped;                    \
    }                                                   \
  } while (false)

// Skips a test that runs DOS programs where they cannot run here, or
// fails it where VEMO_REQUIRE_DOS says it must run.
#define VEMO_NEEDS_DOSBOX()                                                  \
  do {                                                                       \
    if (const std::string why = vemo::testing::why_no_dos(); !why.empty()) { \
      if (std::getenv("VEMO_REQUIRE_DOS") != nullptr) {                      \
        FAIL() << why;                                                       \
      }                                                                      \
      GTEST_SKIP() << why;                                                   \
    }                                                                        \
  } while (false)
