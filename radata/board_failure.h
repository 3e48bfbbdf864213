// What stops a run, as a value: which of the fixed failures it is and, in
// a sentence for the sysop, where and why. The caller decides what it
// means: the one-shot run ends with the failure's fixed message, the
// watcher logs it and goes on.
#pragma once

#include <string>
#include <string_view>

namespace vemo::radata {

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

struct Failure {
  Fatal fatal;
  // Where and why, ending in "..."; empty where the message says it all.
  std::string where_and_why;
  // For a file that the screen could not be put into, whether it was
  // read-only: a long-running caller tells a folder that turned read-only
  // under it from a passing fault.
  bool read_only = false;
};

}  // namespace vemo::radata
