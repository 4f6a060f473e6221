#pragma once
// The window messages a skinned window understands beyond the ones the message layer
// produces itself: creation, size, focus, activation, the mouse and the keyboard, with
// the numbers other code of the program expects. The host turns its input into these
// messages (MessageFromInput) and the window turns them back into the paint manager's
// InputEvent (InputFromMessage), so a window's HandleMessage sees every input first.
#include <optional>

#include "platform/messages/system_messages.h"
#include "ui/ui_event.h"

namespace lumvey::ui {

using msg::MessageId;

inline constexpr MessageId WM_CREATE = 0x0001;
inline constexpr MessageId WM_SIZE = 0x0005;          // lParam = client size (cx | cy << 16)
inline constexpr MessageId WM_ACTIVATE = msg::WM_ACTIVATE;  // wParam WA_INACTIVE / WA_ACTIVE
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_CLOSE = msg::WM_CLOSE;  // wParam = the window's result
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;    // wParam 1 shown, 0 hidden
inline constexpr MessageId WM_KEYDOWN = 0x0100;       // wParam key, lParam modifiers | native key << 16
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_CHAR = 0x0102;          // wParam character, lParam modifiers
inline constexpr MessageId WM_SYSCOMMAND = msg::WM_SYSCOMMAND;
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;     // lParam point, wParam modifiers
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_RBUTTONDBLCLK = 0x0206;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MBUTTONUP = 0x0208;
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;    // wParam: modifiers | delta << 16
inline constexpr MessageId WM_XBUTTONDOWN = 0x020B;   // wParam: modifiers | X button (1, 2) << 16
inline constexpr MessageId WM_XBUTTONUP = 0x020C;
inline constexpr MessageId WM_MOUSELEAVE = msg::WM_MOUSELEAVE;

inline constexpr WParam WA_INACTIVE = 0;
inline constexpr WParam WA_ACTIVE = 1;

inline constexpr WParam SC_MINIMIZE = 0xF020;
inline constexpr WParam SC_MAXIMIZE = 0xF030;
inline constexpr WParam SC_CLOSE = 0xF060;
inline constexpr WParam SC_RESTORE = msg::SC_RESTORE;

// Window results of Close / ShowModal.
inline constexpr unsigned IDOK = 1;
inline constexpr unsigned IDCANCEL = 2;

// Window styles (the bits the windows of this program pass to Create).
enum : unsigned {
  UI_WS_POPUP = 0x80000000,
  UI_WS_CHILD = 0x40000000,
  UI_WS_VISIBLE = 0x10000000,
  UI_WS_CAPTION = 0x00C00000,
  UI_WS_SYSMENU = 0x00080000,
  UI_WS_THICKFRAME = 0x00040000,
  UI_WS_MINIMIZEBOX = 0x00020000,
  UI_WS_MAXIMIZEBOX = 0x00010000,
};
enum : unsigned {
  UI_WS_EX_TOPMOST = 0x00000008,
  UI_WS_EX_TOOLWINDOW = 0x00000080,
  UI_WS_EX_NOACTIVATE = 0x08000000,
};
inline constexpr unsigned UI_WNDSTYLE_FRAME =
    UI_WS_POPUP | UI_WS_VISIBLE | UI_WS_CAPTION | UI_WS_SYSMENU | UI_WS_MINIMIZEBOX |
    UI_WS_MAXIMIZEBOX | UI_WS_THICKFRAME;
inline constexpr unsigned UI_WNDSTYLE_DIALOG = UI_WS_POPUP | UI_WS_CAPTION | UI_WS_SYSMENU;

// A point in lParam: x in the low 16 bits, y in the next 16, both signed.
constexpr LParam MakePointLParam(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}
constexpr UiPoint PointFromLParam(LParam l) {
  return {static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF)};
}
constexpr LParam MakeSizeLParam(int cx, int cy) { return MakePointLParam(cx, cy); }
constexpr UiSize SizeFromLParam(LParam l) {
  UiPoint p = PointFromLParam(l);
  return {p.x, p.y};
}

// The message that carries `input` to a window (focus and leave included).
struct WindowMessage {
  MessageId message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};
WindowMessage MessageFromInput(const InputEvent& input);
// The input a message carries, or nothing for any other message.
std::optional<InputEvent> InputFromMessage(MessageId message, WParam wParam, LParam lParam);

}  // namespace lumvey::ui
