// A console that writes down what it was asked to do, as one transcript:
// colour changes as "{n}", cursor and screen control as "{hide}",
// "{clear}" and "{restore}", and text as its code-page-437 bytes.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace vemo::testing {

class RecordingConsole final : public platform::Console {
 public:
  void set_colour(int colour) override {
    transcript += "{" + std::to_string(colour) + "}";
    current_colour = colour;
  }
  void print(std::string_view text) override { transcript += text; }
  void clear_screen() override { transcript += "{clear}"; }
  void hide_cursor() override { transcript += "{hide}"; }
  void restore_cursor() override { transcript += "{restore}"; }
  void flush() override {}
  bool lost_text() const override { return false; }

  std::string transcript;
  int current_colour = -1;
};

}  // namespace vemo::testing
