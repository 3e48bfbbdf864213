// Texts fixed when the program is built: its name, version, credit and the
// vendor's contact details. All contact values are fictional: reserved
// drama telephone numbers, example domains and a FidoNet-style address in
// a zone no network uses.
#pragma once

#include <string_view>

namespace vemo::driver::build_texts {

inline constexpr std::string_view kTitle = "VEMO - Skellond";
// The version the title has always shown; --version gives the build's
// own (driver/version.h).
inline constexpr std::string_view kTitleVersion = "1.00";
// "BETA..." and "GAMMA..." show a stage marker after the version.
inline constexpr std::string_view kReleaseStage = "FPR";
// Twenty code-page-437 glyphs in groups of 6, 6 and 8.
inline constexpr std::string_view kCredit =
    "\x8E\xE1\x80\x90\xE4\xA5 \x99\xE2\xE0\x9A\x82\xE8 "
    "\xE9\xE7\xEA\xEB\xE6\xE5\xE3\xEE";
inline constexpr std::string_view kYears = "1997-1998";
inline constexpr std::string_view kExampleHost = "bbs.example.org";

inline constexpr std::string_view kBbsName = "Quillmere Music";
inline constexpr std::string_view kNode1Phone = "+44-1632-960118";
inline constexpr std::string_view kNode2Phone = "+44-1632-960119";
inline constexpr std::string_view kFidoNetAddress = "99:999/999";
inline constexpr std::string_view kFaxNumber = "+44-1632-960120";
inline constexpr std::string_view kEmail = "sysop@quillmere.example.com";
inline constexpr std::string_view kWeb = "http://www.quillmere.example.com/";

}  // namespace vemo::driver::build_texts
