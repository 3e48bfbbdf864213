// What the host's file system is like, as constants the build sets for
// each host (CMakeLists.txt), so that the portable code a host has no use
// for is left out of its program at compile time: VEMO.EXE's code must fit
// in one 64 KiB segment.
#pragma once

namespace vemo::platform {

// Whether two names that differ only in letter case can stand side by
// side in one folder (Linux). Where they cannot (DOS, Windows), nothing
// needs to look for a file in another letter case.
inline constexpr bool kNamesTellCaseApart = VEMO_NAMES_TELL_CASE_APART != 0;

// Whether the board's drives are folders of the host, mapped by
// VEMO_DRIVE_<letter> (Linux, Windows: the hosts beside an emulator),
// rather than the host's own (DOS).
inline constexpr bool kMapsBoardDrives = VEMO_MAPS_BOARD_DRIVES != 0;

// Whether a folder opened is held open, its files reached from it rather
// than by their paths (Linux): elsewhere a folder stands for its path, and
// a file inside the board's folder is reached by its path as well as
// through it.
inline constexpr bool kHoldsFoldersOpen = VEMO_HOLDS_FOLDERS_OPEN != 0;

// Whether the program checks who owns what it reaches, and says whose
// rights it used (Linux, where a run by root takes on the board's user
// and refuses the links and objects of others): elsewhere a FileError
// names no user.
inline constexpr bool kChecksOwners = VEMO_CHECKS_OWNERS != 0;

}  // namespace vemo::platform
