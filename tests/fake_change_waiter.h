// A change waiter that waits for nothing: the test makes each change and
// then asks for the refresh itself, so that what a refresh does is seen
// without a kernel's events or a clock's timing. It records what it is
// told to watch and which renames were the caller's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/change_waiter.h"

namespace vemo::testing {

class FakeChangeWaiter final : public platform::ChangeWaiter {
 public:
  platform::Watching watch(
      const std::vector<platform::Trail>& trails) override {
    watched = trails;
    return {};
  }
  void moved_in_by_caller(const std::vector<std::string>& paths) override {
    own_moves.insert(own_moves.end(), paths.begin(), paths.end());
  }
  bool change_waiting() override { return waiting; }
  platform::Wake wait(std::optional<int>) override {
    return platform::Wake::kChange;
  }
  platform::Wake pause(int) override { return platform::Wake::kChange; }

  std::vector<platform::Trail> watched;
  std::vector<std::string> own_moves;
  // What change_waiting() answers.
  bool waiting = false;
};

}  // namespace vemo::testing
