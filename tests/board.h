// A board in a temporary directory: RA/CONFIG.RA and RA/USERON.BBS made
// with the program's own encoders, and an output directory for screens.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dosformats/dos_path.h"
#include "driver/fatal.h"
#include "platform/host_conventions.h"
#include "radata/ra_encode.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {

class Board {
 public:
  // A board whose CONFIG.RA names `txt` under the temporary directory, and
  // whose USERON.BBS holds `users`, node 1 first.
  explicit Board(std::vector<radata::NodeUser> users = {{"John Smith", "Jaws"},
                                                        {"Ann Lee", "Spark"}}) {
    dir.make_directory("TXT");
    dir.write("RA/CONFIG.RA", radata::encode_config(dir / "TXT"));
    dir.write("RA/USERON.BBS", radata::encode_useron(users));
  }

  // The environment of a run on this board: RA and nothing else.
  std::map<std::string, std::string> environment() const {
    return {{"RA", dir / "RA"}};
  }

  RunResult run(std::vector<std::string> args) const {
    return run_vemo({std::move(args), environment(), {}, {}});
  }

  TemporaryDirectory dir;
};

// The path the program shows for `name` in the folder `folder` as the
// board's files give it: a host path of this machine is joined as the
// host joins its paths.
inline std::string in_folder(const std::string& folder, std::string_view name) {
  return folder +
         dosformats::joining_separator(folder, platform::host_path_rules()) +
         std::string(name);
}

// The console line of a fatal message, as it reaches a log.
inline std::string fatal_line(std::string_view message) {
  return "\a\n\r \xE2\x96\xA0 " + std::string(message);
}

inline std::string fatal_line(driver::Fatal fatal) {
  return fatal_line(driver::fatal_message(fatal));
}

// The console line of a status message, as it reaches a log.
inline std::string status_line(std::string_view text) {
  return "\n\r \xE2\x96\xA0" + std::string(text);
}

}  // namespace vemo::testing
