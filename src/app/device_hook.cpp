#include "app/device_hook.h"

#include <chrono>

#include "platform/input/low_level_input.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "ui/keyboard_hook.h"
#include "ui/mouse_hook.h"
#include "ui/paint_manager.h"
#include "ui/window_wnd.h"

namespace lumvey::app {
namespace {

uint32_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- mouse side ----------------------------------------------------------------------
// Button presses and releases inside the program's windows become the mode's mouse message
// (wParam: 0x201/0x202 left, 0x204/0x205 right, 0x207/0x208 middle, 0x20B/0x20C a side
// button; lParam: pointer to an input::MouseHookRecord with the screen point and, for a side
// button, its number in the high word of mouseData (1 back, 2 forward), valid during the
// call). The press still reaches the window afterwards: the user stops a recording with a
// click.
msg::MessageId ButtonMessage(const ui::InputEvent& e) {
  const bool down = e.type != ui::InputType::kButtonUp;
  switch (e.button) {
    case ui::MouseButton::kLeft: return down ? 0x201 : 0x202;
    case ui::MouseButton::kRight: return down ? 0x204 : 0x205;
    case ui::MouseButton::kMiddle: return down ? 0x207 : 0x208;
    case ui::MouseButton::kBack:
    case ui::MouseButton::kForward: return down ? 0x20B : 0x20C;
    default: return 0;
  }
}

void InstallMouseHook(msg::MessageId message, msg::Hwnd target) {
  ui::SetMouseButtonHook([message, target](const ui::CPaintManagerUI& manager, const ui::InputEvent& e) {
    const msg::MessageId button = ButtonMessage(e);
    if (button == 0) return;
    ui::UiPoint screen = e.point;
    if (const ui::CWindowWnd* window = ui::CWindowWnd::FromHandle(manager.GetPaintWindow())) {
      const ui::UiRect r = window->GetWindowRect();
      screen = {screen.x + r.left, screen.y + r.top};
    }
    const uint32_t xButton = e.button == ui::MouseButton::kBack ? 1 : e.button == ui::MouseButton::kForward ? 2 : 0;
    input::MouseHookRecord record{.x = screen.x, .y = screen.y, .mouseData = xButton << 16, .flags = 0, .time = NowMs()};
    msg::SendMessage(target, message, button, reinterpret_cast<msg::LParam>(&record));
  });
}

void RemoveMouseHook() { ui::SetMouseButtonHook({}); }
// ---- end of the mouse side ---------------------------------------------------------------

}  // namespace

CDeviceHook::~CDeviceHook() { RemoveHooks(); }

msg::MessageId CDeviceHook::KeyboardMessageFor(int mode) {
  const auto& am = msg::AppMessages();
  switch (mode) {
    case kSingleKey: return am.hookKeySingleKey;
    case kHitKey: return am.hookKeyHitKey;
    case kRecordAppend: return am.hookKeyKbMacro;
    case kRecordBefore: return am.hookKeyKbMacroPrevious;
    case kRecordAfter: return am.hookKeyKbMacroLater;
    case kRecordReplace: return am.hookKeyKbMacroSingle;
    case kMouseSingleKey: return am.hookMouSingleKey;
    case kMouseHitKey: return am.hookMouHitKey;
    case kMouseKbMacro: return am.hookMouKbMacro;
    default: return 0;
  }
}

msg::MessageId CDeviceHook::MouseMessageFor(int mode) {
  const auto& am = msg::AppMessages();
  switch (mode) {
    case kRecordAppend: return am.hookKeyMsMacro;
    case kRecordBefore: return am.hookKeyMsMacroPrevious;
    case kRecordAfter: return am.hookKeyMsMacroLater;
    case kRecordReplace: return am.hookKeyMsMacroSingle;
    default: return 0;
  }
}

int CDeviceHook::SetHook(int mode, msg::Hwnd targetWindow, bool useKeyboardHook, bool useMouseHook) {
  RemoveHooks();
  if (useKeyboardHook) {
    const msg::MessageId message = KeyboardMessageFor(mode);
    if (message == 0) return 0;
    ui::SetKeyboardHook([message, targetWindow](const ui::InputEvent& key) {
      std::optional<input::KeyboardHookRecord> record = input::KeyboardRecordFromEvdev(key.nativeKey, NowMs());
      const bool down = key.type == ui::InputType::kKeyDown;
      const bool system = (key.modifiers & ui::kModAlt) != 0;
      if (record) {
        const msg::MessageId keyMessage = system ? (down ? kSysKeyDown : kSysKeyUp) : (down ? kKeyDown : kKeyUp);
        msg::SendMessage(targetWindow, message, keyMessage, reinterpret_cast<msg::LParam>(&*record));
      }
      // Lock keys keep working while the hook is set; every other key is the hook's alone.
      return !(record && input::IsLockKey(record->vkCode));
    });
    m_keyboardInstalled = true;
  }
  m_mouseHook = useMouseHook;
  if (useMouseHook && MouseMessageFor(mode) != 0) InstallMouseHook(MouseMessageFor(mode), targetWindow);
  m_mode = mode;
  m_target = targetWindow;
  return 1;
}

void CDeviceHook::RemoveHooks() {
  if (m_keyboardInstalled) ui::SetKeyboardHook({});
  m_keyboardInstalled = false;
  if (m_mouseHook) RemoveMouseHook();
  m_mouseHook = false;
  m_mode = kNone;
}

}  // namespace lumvey::app
