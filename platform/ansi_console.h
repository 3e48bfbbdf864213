// The host console: code-page-437 text rendered as UTF-8, colours and
// cursor control as ANSI/ECMA-48 sequences, collected in a buffer and
// handed to a writer in few pieces.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace vemo::platform {

// Which escape sequences reach the terminal.
enum class ConsoleMode {
  kPlain,     // not a terminal, or TERM=dumb: text only
  kNoColour,  // a terminal with NO_COLOR set: cursor and screen, no colour
  kFull,      // a terminal: everything
};

// Chooses the mode from the facts of the host, handed in so that the choice
// can be tested without a terminal.
ConsoleMode choose_console_mode(bool is_terminal,
                                std::optional<std::string_view> no_color,
                                std::optional<std::string_view> term);

// The SGR sequence for a PC palette colour: foreground only, with blink
// switched on or off.
std::string colour_sequence(int colour);

class AnsiConsole final : public Console {
 public:
  // `write` receives the rendered bytes at each flush and says whether
  // they all reached the terminal.
  using Writer = std::function<bool(std::string_view)>;

  // With `end_last_line` (for a console that is not a terminal: a log, a
  // pipe), restore_cursor() ends a line that the text left open.
  AnsiConsole(ConsoleMode mode, Writer write, bool end_last_line = false);
  ~AnsiConsole() override;

  void set_colour(int colour) override;
  void print(std::string_view text) override;
  void clear_screen() override;
  void hide_cursor() override;
  void restore_cursor() override;
  void flush() override;
  bool lost_text() const override { return lost_text_; }

  // The bytes restore_cursor() sends to put the terminal back, for a
  // signal handler that cannot call it.
  std::string restore_sequence() const;

 private:
  void control(std::string_view sequence);

  // Room for a whole run's text, so that a run hands it over in a write or
  // two.
  static constexpr std::size_t kPendingBytes = 4096;

  ConsoleMode mode_;
  Writer write_;
  bool end_last_line_;
  // The text since the last flush, in code page 437.
  std::array<char, kPendingBytes> pending_;
  std::size_t pending_size_ = 0;
  bool lost_text_ = false;
  // Whether the last text printed left a line unended.
  bool ends_inside_a_line_ = false;
};

}  // namespace vemo::platform
