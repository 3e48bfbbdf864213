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
  std::string working_directory;  // empty: the test's own
  // Linux only, as the three after it.
  // The program must ignore SIGXFSZ itself: the limit is set as a shell's
  // ulimit sets it, with the signal left as it was.
  std::optional<long> file_size_limit;  // bytes
  // A file that standard output goes to instead of being captured (such
  // as /dev/full); empty: captured.
  std::string standard_output = "";
  // Run as this user and group instead (only root may), so that a test
  // run by root can still meet "permission denied".
  std::optional<unsigned> as_user = std::nullopt;
  // What standard input holds; empty: /dev/null.
  std::string standard_input = "";
  // Standard error a pipe whose reader went away, as a log reader that
  // ended (Linux only).
  bool standard_error_closed = false;
  // Run under this command's prefix (such as strace with its options);
  // Linux only.
  std::vector<std::string> wrapper = {};
};

// A program that runs longer than this is taken to hang, and ends by
// SIGALRM.
inline constexpr unsigned kHangSeconds = 60;

// The user a test may run the program as to be refused access: nobody.
inline constexpr unsigned kNobody = 65534;

struct RunResult {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;        // SIGALRM: it hung
  std::string out;       // standard output, bytes as written
  std::string err;       // standard error: the console, plain UTF-8
};

RunResult run_vemo(const Run& run);

// Runs another of the built programs (`binary`, a path) the same way.
RunResult run_program(const std::string& binary, const Run& run);

#ifndef _WIN32

// The argument and environment vectors execve() wants for the vemo binary
// with `args` and `environment`; they point into the object.
class ExecVectors {
 public:
  ExecVectors(const std::vector<std::string>& args,
              const std::map<std::string, std::string>& environment,
              const std::string& binary = VEMO_BINARY);
  ExecVectors(const ExecVectors&) = delete;
  ExecVectors& operator=(const ExecVectors&) = delete;

  char* const* argv() { return argv_.data(); }
  char* const* envp() { return envp_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

#endif  // !_WIN32

}  // namespace vemo::testing
