// A result or the reason there is none, as a value the caller must look
// at. Written here because std::expected arrives only with C++23, which
// the compilers this is built with (g++ 12, clang 14, MinGW-w64) do not
// all offer; it keeps the same names, so it can give way to it later.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vemo::platform {

// Wraps an error so that Expected's constructor can tell it from a value.
template <typename E>
struct Unexpected {
  E error;
};

// Forwarded rather than taken by value: an error handed on from one
// Expected to another is moved once here, not twice.
template <typename E>
Unexpected<std::remove_cvref_t<E>> unexpected(E&& error) {
  return {std::forward<E>(error)};
}

template <typename T, typename E>
class [[nodiscard]] Expected {
 public:
  // Copied or moved once, straight into place: `return value;` moves a
  // local into the result without a second move on the way.
  Expected(const T& value) : state_(std::in_place_index<0>, value) {}
  Expected(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Unexpected<E> failure)
      : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  // Only when has_value(). An rvalue's value is moved out.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !has_value(). An rvalue's error is moved out, so that it is
  // handed on without a copy: unexpected(std::move(found).error()).
  E& error() & { return std::get<1>(state_); }
  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, E> state_;
};

}  // namespace vemo::platform
