// DOS text mode: what a DOS program writes as LF reaches its file or
// standard output as CR LF, whatever bytes stand around it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vemo::dosformats {

// A text fixed when the program is built, as a template argument: a
// string literal (without its NUL) or an array of chars.
template <std::size_t N>
struct FixedText {
  std::array<char, N> bytes{};

  consteval FixedText(const char (&text)[N + 1]) {
    std::copy(text, text + N, bytes.begin());
  }
  consteval FixedText(const std::array<char, N>& text) : bytes(text) {}

  constexpr std::string_view view() const { return {bytes.data(), N}; }
};
template <std::size_t N>
FixedText(const char (&)[N]) -> FixedText<N - 1>;
template <std::size_t N>
FixedText(const std::array<char, N>&) -> FixedText<N>;

// `Text` as DOS text mode writes it, each LF as CR LF, worked out when the
// program is built.
template <FixedText Text>
constexpr auto dos_text() {
  constexpr std::string_view text = Text.view();
  std::array<char, text.size() + std::count(text.begin(), text.end(), '\n')>
      out{};
  std::size_t at = 0;
  for (const char c : text) {
    if (c == '\n') out[at++] = '\r';
    out[at++] = c;
  }
  return out;
}

}  // namespace vemo::dosformats
