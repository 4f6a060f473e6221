#pragma once
// The vocabulary of window messages: handles, the three message words, one queued message
// and the window procedure. Everything else in platform/messages is built on these.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace lumvey::msg {

using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// An opaque window handle. Numbers are never reused within a process, so a handle kept
// after its window was destroyed stays recognisably dead (IsWindow answers false) instead
// of reaching some newer window. The null handle is Hwnd{}.
class Hwnd {
 public:
  constexpr Hwnd() = default;

  // For handles carried in wParam or lParam (the main window hands its own handle to
  // other windows that way).
  static constexpr Hwnd FromValue(std::uint64_t value) {
    Hwnd h;
    h.value_ = value;
    return h;
  }
  constexpr std::uint64_t Value() const { return value_; }
  constexpr LParam AsLParam() const { return static_cast<LParam>(value_); }
  constexpr WParam AsWParam() const { return static_cast<WParam>(value_); }

  constexpr explicit operator bool() const { return value_ != 0; }
  friend constexpr bool operator==(Hwnd, Hwnd) = default;

 private:
  std::uint64_t value_ = 0;
};

// One message as the loop hands it out.
struct Message {
  Hwnd hwnd;
  MessageId message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

// A window's procedure. It always runs on the thread that created the window.
using WindowProc = std::function<LResult(Hwnd, MessageId, WParam, LParam)>;

}  // namespace lumvey::msg

template <>
struct std::hash<lumvey::msg::Hwnd> {
  std::size_t operator()(lumvey::msg::Hwnd h) const noexcept {
    return std::hash<std::uint64_t>{}(h.Value());
  }
};
