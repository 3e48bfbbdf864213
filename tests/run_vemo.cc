/*
 * Starts a program with fork() and execve(), its standard streams on unnamed temporary files,
 * waits for it and returns its exit status or signal with what it wrote. The files, argument
 * vectors and pipe are made before fork(), so that the child only has to move descriptors, set
 * limits and user, and call execve(). Output is read back after the wait, so no reader has to keep
 * pace with the child.
 */
#include "tests/run_vemo.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vemo::testing {
namespace {

// An unnamed temporary file to catch one output stream.
int capture_file() {
  FILE* file = std::tmpfile();
  if (file == nullptr) throw std::runtime_error("tmpfile");
  // The duplicate keeps the file open when fclose() closes the stream's own descriptor; the caller
  // must close it.
  const int fd = dup(fileno(file));
  std::fclose(file);
  return fd;
}

std::string read_back(int fd) {
  std::string bytes;
  // The child wrote through the same open file, so the shared offset stands at the end of its
  // output.
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  close(fd);
  return bytes;
}

}  // namespace

ExecVectors::ExecVectors(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment,
                         const std::string& binary) {
  // strings_ holds the program, its arguments, then the environment: with two arguments, indexes 0
  // to 2 go to argv_ and the rest to envp_.
  strings_.push_back(binary);
  strings_.insert(strings_.end(), args.begin(), args.end());
  for (const auto& [name, value] : environment) {
    strings_.push_back(name + "=" + value);
  }
  // Only now, with strings_ complete, can pointers into it be taken.
  for (std::size_t i = 0; i < strings_.size(); ++i) {
    (i <= args.size() ? argv_ : envp_).push_back(strings_[i].data());
  }
  argv_.push_back(nullptr);
  envp_.push_back(nullptr);
}

RunResult run_vemo(const Run& run) { return run_program(VEMO_BINARY, run); }

RunResult run_program(const std::string& binary, const Run& run) {
  const int in = capture_file();
  if (write(in, run.standard_input.data(), run.standard_input.size()) !=
          static_cast<ssize_t>(run.standard_input.size()) ||
      lseek(in, 0, SEEK_SET) != 0) {
    throw std::runtime_error("standard input");
  }
  const int out = capture_file();
  const int err = capture_file();
  std::vector<std::string> args = run.args;
  std::string program = binary;
  if (!run.wrapper.empty()) {
    args.insert(args.begin(), binary);
    // Goes in ahead of the binary: wrapper {strace, -f} and args {1} give -f, binary, 1, with
    // strace as the program.
    args.insert(args.begin(), run.wrapper.begin() + 1, run.wrapper.end());
    program = run.wrapper.front();
  }
  ExecVectors vectors(args, run.environment, program);
  int closed_pipe[2] = {-1, -1};
  if (run.standard_error_closed) {
    if (pipe(closed_pipe) != 0) throw std::runtime_error("pipe");
    // Closed before fork(), so that no process holds the reading end and a write to the pipe
    // fails.
    close(closed_pipe[0]);
  }

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    dup2(in, STDIN_FILENO);
    if (run.standard_output.empty()) {
      dup2(out, STDOUT_FILENO);
    } else {
      const int redirected = open(run.standard_output.c_str(), O_WRONLY);
      if (redirected < 0) _exit(127);
      dup2(redirected, STDOUT_FILENO);
    }
    dup2(run.standard_error_closed ? closed_pipe[1] : err, STDERR_FILENO);
    if (!run.working_directory.empty() &&
        chdir(run.working_directory.c_str()) != 0) {
      _exit(127);
    }
    if (run.file_size_limit) {
      const rlimit limit = {static_cast<rlim_t>(*run.file_size_limit),
                            static_cast<rlim_t>(*run.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The group goes first: once setuid() has given up root, setgid() would be refused.
    if (run.as_user &&
        (setgid(*run.as_user) != 0 || setuid(*run.as_user) != 0)) {
      _exit(126);
    }
    // As a shell leaves them, whatever the test process does with them.
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    // A hang ends the run rather than the test suite.
    alarm(kHangSeconds);
    execve(vectors.argv()[0], vectors.argv(), vectors.envp());
    _exit(127);
  }
  if (closed_pipe[1] >= 0) close(closed_pipe[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(in);

  RunResult result;
  // A run ended by a signal keeps exit_status at -1.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = read_back(out);
  result.err = read_back(err);
  return result;
}

}  // namespace vemo::testing
