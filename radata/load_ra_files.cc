#include "radata/load_ra_files.h"

#include <optional>
#include <string>

#include "driver/board_path.h"
#include "driver/fatal.h"

namespace vemo::radata {
namespace {

using driver::Fatal;

// Up to `size` bytes from the start of the board file `name`, or the run
// ends with `failure`.
std::string load(platform::Host& host, const std::string& ra,
                 std::string_view name, std::size_t size, Fatal failure) {
  // RA is used as set: a trailing backslash gives a doubled one, which the
  // host treats as one separator.
  const std::optional<std::string> path =
      driver::host_path_for(host, ra + "\\" + std::string(name));
  if (!path) driver::fail(host.console, failure);
  std::optional<std::string> bytes =
      platform::read_prefix(host.files, *path, size);
  if (!bytes) driver::fail(host.console, failure);
  return std::move(*bytes);
}

}  // namespace

RaFiles load_ra_files(platform::Host& host, int node) {
  const std::optional<std::string> ra = host.environment.get("RA");
  if (!ra || ra->empty()) driver::fail(host.console, Fatal::kRaNotSet);
  RaFiles files;
  files.config =
      load(host, *ra, "CONFIG.RA", kConfigBytesUsed, Fatal::kConfigUnreadable);
  files.useron = load(host, *ra, "USERON.BBS", useron_bytes_used(node),
                      Fatal::kUseronUnreadable);
  return files;
}

}  // namespace vemo::radata
