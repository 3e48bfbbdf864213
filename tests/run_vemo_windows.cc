// Windows: the built programs run with CreateProcess, their standard
// streams caught in files.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/file_contents.h"
#include "tests/run_vemo.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {
namespace {

// One argument quoted as the C runtime splits a command line: in double
// quotes where it holds a blank or a quote, backslashes before a quote
// doubled.
void append_argument(std::string& line, const std::string& arg) {
  if (!line.empty()) line += ' ';
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE handle =
      CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error(path);
  return handle;
}

}  // namespace

RunResult run_vemo(const Run& run) { return run_program(VEMO_BINARY, run); }

RunResult run_program(const std::string& binary, const Run& run) {
  if (run.file_size_limit || !run.standard_output.empty() || run.as_user) {
    throw std::logic_error("a Linux-only part of Run was asked for");
  }
  const TemporaryDirectory streams;
  streams.write("in", run.standard_input);
  const HANDLE in = inheritable(streams / "in", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = inheritable(streams / "out", GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = inheritable(streams / "err", GENERIC_WRITE, CREATE_ALWAYS);

  std::string line;
  append_argument(line, binary);
  for (const std::string& arg : run.args) append_argument(line, arg);
  // The environment block: NAME=value strings, each ended by a zero, and
  // one more zero at the end.
  std::string block;
  for (const auto& [name, value] : run.environment) {
    block += name + "=" + value;
    block += '\0';
  }
  block += '\0';
  block += '\0';

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Under Wine, with many tests starting programs at once, a start can
  // fail for a moment while the Wine server is busy: a few tries, apart.
  bool started = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessA(
        binary.c_str(), line.data(), nullptr, nullptr, TRUE, 0, block.data(),
        run.working_directory.empty() ? nullptr : run.working_directory.c_str(),
        &startup, &process);
    if (!started) error = GetLastError();
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    throw std::runtime_error("CreateProcess " + binary + " - error " +
                             std::to_string(error));
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  RunResult result;
  result.exit_status = static_cast<int>(code);
  result.out = read_file(streams / "out");
  result.err = read_file(streams / "err");
  return result;
}

}  // namespace vemo::testing
