#pragma once
// The hook state of the main window: while a keyboard hook is set, every key press and
// release inside the program's windows is taken from the controls and sent instead, as the
// mode's registered keyboard message, synchronously to the target window (wParam: 0x100 key
// down, 0x101 key up, 0x104 / 0x105 while Alt is held; lParam: pointer to an
// input::KeyboardHookRecord, valid during the call). Caps Lock, Num Lock and Scroll Lock
// are reported and still reach the window. Key assignment uses mode 1, macro recording
// modes 4, 8, 16 and 32.
#include "platform/messages/message_types.h"

namespace lumvey::app {

class CDeviceHook {
 public:
  // The modes and their messages.
  enum Mode : int {
    kNone = 0,
    kSingleKey = 1,       // pick one key (key assignment)
    kHitKey = 2,
    kRecordAppend = 4,    // macro recording: append
    kRecordBefore = 8,    // insert before the selected row
    kRecordAfter = 16,    // insert after the selected row
    kRecordReplace = 32,  // replace the selected row's key
    kMouseSingleKey = 256,
    kMouseHitKey = 512,
    kMouseKbMacro = 1024,
  };

  static constexpr msg::MessageId kKeyDown = 0x100;
  static constexpr msg::MessageId kKeyUp = 0x101;
  static constexpr msg::MessageId kSysKeyDown = 0x104;
  static constexpr msg::MessageId kSysKeyUp = 0x105;

  CDeviceHook() = default;
  ~CDeviceHook();
  CDeviceHook(const CDeviceHook&) = delete;
  CDeviceHook& operator=(const CDeviceHook&) = delete;

  // Replaces any hook set before. Returns 1 (0 when a keyboard hook was asked for a mode
  // with no keyboard message; nothing is then installed).
  int SetHook(int mode, msg::Hwnd targetWindow, bool useKeyboardHook, bool useMouseHook);
  void RemoveHooks();
  int Mode() const { return m_mode; }
  msg::Hwnd Target() const { return m_target; }
  bool KeyboardHookInstalled() const { return m_keyboardInstalled; }
  bool MouseHookWanted() const { return m_mouseHook; }

  // The registered keyboard message of a mode (0 for none).
  static msg::MessageId KeyboardMessageFor(int mode);
  // The registered mouse message of a mode (0 for none): what the mouse side delivers.
  static msg::MessageId MouseMessageFor(int mode);

 private:
  int m_mode = kNone;
  msg::Hwnd m_target{};
  bool m_keyboardInstalled = false;
  // Mouse delivery (extension point): stored here; the mouse side installs its own input
  // filter in SetHook when this is true and removes it in RemoveHooks, and sends
  // MouseMessageFor(mode) with a pointer to an input::MouseHookRecord.
  bool m_mouseHook = false;
};

}  // namespace lumvey::app
