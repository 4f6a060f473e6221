#pragma once
// The system message numbers the program's windows give a meaning of their own, with the
// values other programs and the UI library expect. Only WM_DESTROY, WM_NCDESTROY, WM_TIMER
// and WM_QUIT are produced by the message layer itself.
#include "platform/messages/message_types.h"

namespace lumvey::msg {

inline constexpr MessageId WM_NULL = 0x0000;
inline constexpr MessageId WM_DESTROY = 0x0002;
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_QUIT = 0x0012;
inline constexpr MessageId WM_COPYDATA = 0x004A;
inline constexpr MessageId WM_DISPLAYCHANGE = 0x007E;
inline constexpr MessageId WM_NCDESTROY = 0x0082;  // the window's final message
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
inline constexpr MessageId WM_TIMER = 0x0113;      // wParam = timer id
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_POWERBROADCAST = 0x0218;
inline constexpr MessageId WM_MOUSEHOVER = 0x02A1;
inline constexpr MessageId WM_MOUSELEAVE = 0x02A3;
inline constexpr MessageId WM_DPICHANGED = 0x02E0;
inline constexpr MessageId WM_USER = 0x0400;
inline constexpr MessageId WM_APP = 0x8000;

// WM_SYSCOMMAND command that restores a minimised or hidden window.
inline constexpr WParam SC_RESTORE = 0xF120;
// WM_POWERBROADCAST events.
inline constexpr WParam PBT_APMSUSPEND = 0x0004;
inline constexpr WParam PBT_APMRESUMEAUTOMATIC = 0x0012;

// Registered messages are numbered from here up to 0xFFFF.
inline constexpr MessageId kFirstRegisteredMessage = 0xC000;
inline constexpr MessageId kLastRegisteredMessage = 0xFFFF;

}  // namespace lumvey::msg
