#include "platform/ansi_console.h"

#include <array>
#include <cstring>
#include <utility>

#include "dosformats/cp437.h"

namespace vemo::platform {
namespace {

// The PC palette orders its colours blue-green-red, ANSI red-green-blue.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetColours = "\x1b[0m";

}  // namespace

ConsoleMode choose_console_mode(bool is_terminal,
                                std::optional<std::string_view> no_color,
                                std::optional<std::string_view> term) {
  if (!is_terminal || term == "dumb") return ConsoleMode::kPlain;
  if (no_color && !no_color->empty()) return ConsoleMode::kNoColour;
  return ConsoleMode::kFull;
}

std::string colour_sequence(int colour) {
  const int base = colour & 0x0F;
  const int foreground = (base < 8 ? 30 : 90) + kPcToAnsi[base & 7];
  const bool blink = (colour & kBlink) != 0;
  return "\x1b[" + std::to_string(foreground) + (blink ? ";5m" : ";25m");
}

AnsiConsole::AnsiConsole(ConsoleMode mode, Writer write, bool end_last_line)
    : mode_(mode), write_(std::move(write)), end_last_line_(end_last_line) {}

AnsiConsole::~AnsiConsole() { flush(); }

void AnsiConsole::set_colour(int colour) {
  if (mode_ != ConsoleMode::kFull) return;
  print(colour_sequence(colour));
}

// Text is kept as code page 437 until the flush; the escape sequences
// among it are plain ASCII, which the conversion leaves as it is.
void AnsiConsole::print(std::string_view text) {
  while (pending_size_ + text.size() > pending_.size()) {
    const std::size_t room = pending_.size() - pending_size_;
    std::memcpy(pending_.data() + pending_size_, text.data(), room);
    pending_size_ += room;
    text.remove_prefix(room);
    flush();
  }
  std::memcpy(pending_.data() + pending_size_, text.data(), text.size());
  pending_size_ += text.size();
  if (!text.empty()) ends_inside_a_line_ = text.back() != '\n';
}

void AnsiConsole::clear_screen() { control(kClearScreen); }

void AnsiConsole::hide_cursor() { control(kHideCursor); }

void AnsiConsole::restore_cursor() {
  // A log (or a pipe) gets whole lines: the console's lines begin with
  // their line break, so the last one would run into whatever the log
  // takes next.
  if (end_last_line_ && ends_inside_a_line_) print("\n");
  print(restore_sequence());
  flush();
}

std::string AnsiConsole::restore_sequence() const {
  std::string sequence;
  // Back to the terminal's own colours, so the shell's prompt that follows
  // is not left in the last colour of the run.
  if (mode_ == ConsoleMode::kFull) sequence += kResetColours;
  if (mode_ != ConsoleMode::kPlain) sequence += kShowCursor;
  return sequence;
}

void AnsiConsole::flush() {
  if (pending_size_ == 0) return;
  // Each byte takes up to three, and the conversion one more at the end.
  char rendered[3 * kPendingBytes + 1];
  const char* const end = dosformats::put_cp437_as_utf8(
      std::string_view(pending_.data(), pending_size_), rendered);
  pending_size_ = 0;
  if (!write_(std::string_view(rendered,
                               static_cast<std::size_t>(end - rendered)))) {
    lost_text_ = true;
  }
}

void AnsiConsole::control(std::string_view sequence) {
  if (mode_ != ConsoleMode::kPlain) print(sequence);
}

}  // namespace vemo::platform
