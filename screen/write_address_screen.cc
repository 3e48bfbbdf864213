#include "screen/write_address_screen.h"

#include <memory>
#include <optional>

#include "driver/board_path.h"
#include "driver/console_texts.h"
#include "driver/fatal.h"
#include "platform/dos_text.h"
#include "screen/address_text.h"
#include "screen/load_colour_file.h"

namespace vemo::screen {
namespace {

using driver::Fatal;

// The file's size with the handle row: 1504 template bytes, 8 of them LF.
constexpr std::size_t kScreenFileBytes = 1512;

// Places `address` in `row`, telling the sysop when it had to be cut.
void place(platform::Console& console, BoxRow& row, std::string_view address,
           std::string_view which, bool shown) {
  if (!place_address(row, address) && shown) {
    driver::show_status(console, " " + std::string(which) +
                                     " address too long for the screen - cut "
                                     "to 70 characters...");
  }
}

}  // namespace

std::string screen_file_bytes(const ScreenTemplates& t, bool no_handles) {
  std::string screen;
  screen.reserve(kScreenFileBytes);
  auto append = [&](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) {
      platform::append_dos_text(screen, piece);
    }
  };
  append({view(t.top_edge), view(t.title_bar), view(t.shadow),
          view(t.underline), view(t.band), view(t.box_top), view(t.box_blank),
          view(t.row_keep), view(t.name_line), view(t.row_keep)});
  if (!no_handles) append({view(t.handle_line), view(t.row_keep)});
  append({view(t.box_blank), view(t.row_keep), view(t.box_bottom),
          view(t.row_keep), view(t.footer_bar), view(t.shadow)});
  return screen;
}

std::string screen_path(std::string_view output_directory, int node) {
  return std::string(output_directory) + "\\NETADDR" + std::to_string(node) +
         ".ANS";
}

void write_address_screen(platform::Host& host, const driver::RunState& state,
                          const radata::RaFiles& ra_files) {
  ScreenTemplates templates = default_templates();
  load_colour_file(host, state.colour_file_path, templates);

  const std::optional<std::string> path = driver::host_path_for(
      host, screen_path(radata::output_directory(ra_files.config),
                        state.node_number));
  if (!path) driver::fail(host.console, Fatal::kScreenUnwritable);
  std::unique_ptr<platform::OutputFile> file =
      host.files.create_replacement(*path);
  if (!file) driver::fail(host.console, Fatal::kScreenUnwritable);

  const radata::NodeUser user =
      radata::node_user(ra_files.useron, state.node_number);
  place(host.console, templates.name_line,
        address_text(user.name, state.host_argument), "Name", true);
  place(host.console, templates.handle_line,
        address_text(user.handle, state.host_argument), "Handle",
        !state.no_handles);
  if (state.no_handles) {
    driver::show_status(host.console, " /NOHANDLES options selected...");
  }

  const std::string bytes = screen_file_bytes(templates, state.no_handles);
  if (!file->write(bytes) || !file->commit()) {
    file.reset();  // removes the temporary file
    driver::fail(host.console, Fatal::kScreenUnwritable);
  }
}

}  // namespace vemo::screen
