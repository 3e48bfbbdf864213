// The one way a run ends in failure: a fixed message, the contact block
// and exit status 1.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "radata/board_failure.h"
#include "screen/write_address_screen.h"

namespace vemo::driver {

// The failures that end a run, each reported by its fixed message.
enum class Fatal {
  kRaNotSet,          // RA is unset or empty
  kConfigUnreadable,  // CONFIG.RA could not be opened or read
  kUseronUnreadable,  // USERON.BBS could not be opened or read
  kScreenUnwritable,  // NETADDR<node>.ANS could not be written
  kBadNodeNumber,     // the first argument is not a node 1 to 9
  kBadHostname,       // the second argument lacks its "@"
};

// The texts stand as the program has always shown them, the misspelt
// USERSON.BBS and the literal "x" of NETADDRx.ANS included: batch files and
// sysops' notes may look for them.
constexpr std::string_view fatal_message(Fatal fatal) {
  switch (fatal) {
    case Fatal::kRaNotSet:
      return "RA environment variable not set";
    case Fatal::kConfigUnreadable:
      return "Unable to open RA Config file for reading - CONFIG.RA";
    case Fatal::kUseronUnreadable:
      return "Unable to open RA Useron file for reading - USERSON.BBS";
    case Fatal::kScreenUnwritable:
      return "Unable to open VEMO Ansi file for writing - NETADDRx.ANS";
    case Fatal::kBadNodeNumber:
      return "1st parameter MUST be a node number - Type VEMO /? for help";
    case Fatal::kBadHostname:
      return "2nd parameter MUST be a valid hostname - Type VEMO /? for help";
  }
  return "";  // not reached: the switch names them all
}

// The failure a problem with the board's files ends the run with.
constexpr Fatal fatal_for(radata::BoardProblem problem) {
  switch (problem) {
    case radata::BoardProblem::kRaNotSet:
      return Fatal::kRaNotSet;
    case radata::BoardProblem::kConfigUnreadable:
      return Fatal::kConfigUnreadable;
    case radata::BoardProblem::kUseronUnreadable:
      break;
  }
  return Fatal::kUseronUnreadable;
}

// Shows `where_and_why` as a status line (when there is one), then the
// fixed message of `fatal` in light red after a bell, then the contact
// block; restores the cursor and ends the process with exit status 1.
// Standard output is left untouched.
[[noreturn]] void fail(platform::Console& console, Fatal fatal,
                       std::string_view where_and_why = {});
[[noreturn]] void fail(platform::Console& console,
                       const radata::BoardFailure& failure);
[[noreturn]] void fail(platform::Console& console,
                       const screen::ScreenFailure& failure);

}  // namespace vemo::driver
