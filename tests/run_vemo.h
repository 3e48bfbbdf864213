// Runs the built vemo binary as a batch file would, in a clean
// environment, and collects what it left behind.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vemo::testing {

struct Run {
  std::vector<std::string> args;
  std::map<std::string, std::string> environment;
  std::string working_directory;        // empty: the test's own
  std::optional<long> file_size_limit;  // bytes, with SIGXFSZ ignored
};

struct RunResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error: the console, plain UTF-8
};

RunResult run_vemo(const Run& run);

}  // namespace vemo::testing
