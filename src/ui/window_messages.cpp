/*
 * Translates between the host's InputEvent and numbered window messages, in both directions.
 * MessageFromInput packs the point into lParam and puts modifiers, side-button numbers or the
 * wheel delta into wParam. For keys it puts the key in wParam and the modifiers plus the native
 * key in lParam. InputFromMessage reads those same layouts back and returns nothing for any
 * message it does not know.
 */
#include "ui/window_messages.h"

namespace lumvey::ui {
namespace {

// Back and Forward share the X-button message, and XButtonBits tells them apart. Any button not
// named here gives the left-button message.
MessageId DownMessage(MouseButton b) {
  switch (b) {
    case MouseButton::kRight: return WM_RBUTTONDOWN;
    case MouseButton::kMiddle: return WM_MBUTTONDOWN;
    case MouseButton::kBack:
    case MouseButton::kForward: return WM_XBUTTONDOWN;
    default: return WM_LBUTTONDOWN;
  }
}

MessageId UpMessage(MouseButton b) {
  switch (b) {
    case MouseButton::kRight: return WM_RBUTTONUP;
    case MouseButton::kMiddle: return WM_MBUTTONUP;
    case MouseButton::kBack:
    case MouseButton::kForward: return WM_XBUTTONUP;
    default: return WM_LBUTTONUP;
  }
}

// The X button number a side button's message carries in the high word of wParam.
WParam XButtonBits(MouseButton b) {
  // Back is X button 1 and Forward is 2, so Back gives 0x10000. InputFromMessage maps 1 and 2 back
  // to these buttons the same way.
  if (b == MouseButton::kBack) return WParam{1} << 16;
  if (b == MouseButton::kForward) return WParam{2} << 16;
  return 0;
}

// Only the type is set, so the point and every other field stay at their defaults, as fits leave
// and focus messages that carry nothing.
InputEvent Plain(InputType type) {
  InputEvent e;
  e.type = type;
  return e;
}

// Key messages carry the modifiers in the low bits and the physical key (Linux key code)
// in bits 16..31, where a PC's key message carries its scan code.
LParam KeyLParam(const InputEvent& in) {
  // Example: modifiers 0x2 and native key 16 give 0x00100002. InputFromMessage takes bits 16..31
  // back as the native key.
  return static_cast<LParam>((in.modifiers & 0xFFFF) |
                             (static_cast<std::uint32_t>(in.nativeKey & 0xFFFF) << 16));
}

}  // namespace

WindowMessage MessageFromInput(const InputEvent& in) {
  const LParam point = MakePointLParam(in.point.x, in.point.y);
  const WParam mods = in.modifiers & 0xFFFF;
  switch (in.type) {
    case InputType::kMouseMove: return {WM_MOUSEMOVE, mods, point};
    case InputType::kMouseLeave: return {WM_MOUSELEAVE, 0, 0};
    case InputType::kButtonDown: return {DownMessage(in.button), mods | XButtonBits(in.button), point};
    case InputType::kButtonUp: return {UpMessage(in.button), mods | XButtonBits(in.button), point};
    case InputType::kDoubleClick:
      // Only the right button has its own double-click message; every other button reports a left
      // double-click.
      return {in.button == MouseButton::kRight ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK, mods, point};
    case InputType::kWheel:
      return {WM_MOUSEWHEEL,
              mods | (static_cast<WParam>(static_cast<std::uint16_t>(in.wheelDelta)) << 16), point};
    case InputType::kKeyDown: return {WM_KEYDOWN, static_cast<WParam>(in.key), KeyLParam(in)};
    case InputType::kKeyUp: return {WM_KEYUP, static_cast<WParam>(in.key), KeyLParam(in)};
    case InputType::kChar: return {WM_CHAR, static_cast<WParam>(in.character), static_cast<LParam>(mods)};
    case InputType::kFocusIn: return {WM_SETFOCUS, 0, 0};
    case InputType::kFocusOut: return {WM_KILLFOCUS, 0, 0};
  }
  // Reached only for a type that none of the cases names; the message is then 0.
  return {};
}

std::optional<InputEvent> InputFromMessage(MessageId message, WParam w, LParam l) {
  InputEvent in;
  // Point and modifiers are decoded for every message up front. Branches whose lParam or wParam
  // carry something else build their own event instead.
  in.point = PointFromLParam(l);
  // Only the low three modifier bits are read back, although MessageFromInput sends sixteen.
  in.modifiers = static_cast<unsigned>(w & 0x7);
  switch (message) {
    case WM_MOUSEMOVE: in.type = InputType::kMouseMove; return in;
    case WM_MOUSELEAVE: return Plain(InputType::kMouseLeave);
    case WM_LBUTTONDOWN: in.type = InputType::kButtonDown; in.button = MouseButton::kLeft; return in;
    case WM_RBUTTONDOWN: in.type = InputType::kButtonDown; in.button = MouseButton::kRight; return in;
    case WM_MBUTTONDOWN: in.type = InputType::kButtonDown; in.button = MouseButton::kMiddle; return in;
    case WM_LBUTTONUP: in.type = InputType::kButtonUp; in.button = MouseButton::kLeft; return in;
    case WM_RBUTTONUP: in.type = InputType::kButtonUp; in.button = MouseButton::kRight; return in;
    case WM_MBUTTONUP: in.type = InputType::kButtonUp; in.button = MouseButton::kMiddle; return in;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP: {
      const WParam x = (w >> 16) & 0xFFFF;
      // Side-button numbers other than 1 and 2 produce no input.
      if (x != 1 && x != 2) return std::nullopt;  // no side button of ours
      in.type = message == WM_XBUTTONDOWN ? InputType::kButtonDown : InputType::kButtonUp;
      in.button = x == 1 ? MouseButton::kBack : MouseButton::kForward;
      return in;
    }
    case WM_LBUTTONDBLCLK: in.type = InputType::kDoubleClick; in.button = MouseButton::kLeft; return in;
    case WM_RBUTTONDBLCLK: in.type = InputType::kDoubleClick; in.button = MouseButton::kRight; return in;
    case WM_MOUSEWHEEL:
      in.type = InputType::kWheel;
      in.wheelDelta = static_cast<std::int16_t>((w >> 16) & 0xFFFF);
      return in;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      // A fresh event is used so that the key fields don't inherit the point decoded above from
      // lParam, which for these messages holds modifiers and the native key.
      InputEvent key;
      key.type = message == WM_KEYDOWN ? InputType::kKeyDown
                 : message == WM_KEYUP ? InputType::kKeyUp
                                       : InputType::kChar;
      key.modifiers = static_cast<unsigned>(l & 0x7);
      if (message == WM_CHAR) {
        key.character = static_cast<wchar_t>(w);
      } else {
        key.key = static_cast<int>(w & 0xFFFF);
        key.nativeKey = static_cast<int>((static_cast<std::uint64_t>(l) >> 16) & 0xFFFF);
      }
      return key;
    }
    case WM_SETFOCUS: return Plain(InputType::kFocusIn);
    case WM_KILLFOCUS: return Plain(InputType::kFocusOut);
    default: return std::nullopt;
  }
}

}  // namespace lumvey::ui
