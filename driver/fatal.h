// The one way a run ends in failure: a fixed message, the contact block
// and exit status 1.
#pragma once

#include <array>
#include <string_view>

#include "platform/console.h"
#include "radata/board_failure.h"

namespace vemo::driver {

// Indexes into FatalMessages.
enum class Fatal {
  kRaNotSet = 0,
  kConfigUnreadable = 1,
  kUseronUnreadable = 2,
  kScreenUnwritable = 3,
  kBadNodeNumber = 4,
  kBadHostname = 5,
};

// The texts stand as the program has always shown them, the misspelt
// USERSON.BBS and the literal "x" of NETADDRx.ANS included: batch files and
// sysops' notes may look for them.
inline constexpr std::array<std::string_view, 6> FatalMessages = {
    "RA environment variable not set",
    "Unable to open RA Config file for reading - CONFIG.RA",
    "Unable to open RA Useron file for reading - USERSON.BBS",
    "Unable to open VEMO Ansi file for writing - NETADDRx.ANS",
    "1st parameter MUST be a node number - Type VEMO /? for help",
    "2nd parameter MUST be a valid hostname - Type VEMO /? for help",
};

// Shows the message in light red after a bell, then the contact block,
// removes any temporary file, restores the cursor and ends the process with
// exit status 1. Standard output is left untouched.
[[noreturn]] void fail(platform::Console& console, Fatal index);

// The fixed message for a failed step of the work.
Fatal fatal_for(radata::FailedStep step);

// Ends the run for `failure`: its where and why as a status line (when it
// has one), then the step's fixed message, as fail() shows it.
[[noreturn]] void fail(platform::Console& console,
                       const radata::Failure& failure);

}  // namespace vemo::driver
