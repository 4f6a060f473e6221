// The hook of the main window: while it holds the keyboard, key presses inside the
// program's windows become the mode's message with the low-level keyboard record and never
// reach the controls; lock keys are reported and still reach the window; removing the hook
// gives the keys back.
#include <gtest/gtest.h>

#include <vector>

#include "app/device_hook.h"
#include "platform/input/low_level_input.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "ui/ui_lib.h"
#include "ui/window_messages.h"

namespace lumvey::app {
namespace {

using namespace lumvey::ui;

struct Seen {
  msg::MessageId message;
  WParam wParam;
  input::KeyboardHookRecord record;
};

struct SeenMouse {
  WParam button;        // the mouse message the recording sees
  uint32_t xButton;     // high word of mouseData
};

// A window recording the hook messages it is sent and the keys that
// reach the window itself.
class HookTarget : public WindowImplBase {
 public:
  std::vector<Seen> hookMessages;
  std::vector<SeenMouse> mouseMessages;
  std::vector<WParam> keysReachingWindow;

 protected:
  CDuiString GetSkinFile() override {
    return L"<Window size=\"200,60\"><VerticalLayout><Edit name=\"e\" height=\"30\"/></VerticalLayout></Window>";
  }
  msg::LResult OnKeyDown(MessageId, WParam w, LParam, bool& handled) override {
    keysReachingWindow.push_back(w);
    handled = false;
    return 0;
  }
  msg::LResult HandleCustomMessage(MessageId m, WParam w, LParam l, bool& handled) override {
    const auto& am = msg::AppMessages();
    if (m == am.hookKeySingleKey || m == am.hookKeyKbMacro) {
      hookMessages.push_back({m, w, *reinterpret_cast<const input::KeyboardHookRecord*>(l)});
      handled = true;
    } else if (m == am.hookKeyMsMacro) {
      mouseMessages.push_back({w, reinterpret_cast<const input::MouseHookRecord*>(l)->mouseData >> 16});
      handled = true;
    }
    return 0;
  }
};

// What the Qt host sends for one key press: the key message, then the typed character.
void Press(HookTarget& w, int vk, int evdev, wchar_t ch = 0) {
  InputEvent e;
  e.type = InputType::kKeyDown;
  e.key = vk;
  e.nativeKey = evdev;
  const WindowMessage m = MessageFromInput(e);
  msg::SendMessage(w.GetHWND(), m.message, m.wParam, m.lParam);
  if (ch != 0) msg::SendMessage(w.GetHWND(), WM_CHAR, ch, 0);
  e.type = InputType::kKeyUp;
  const WindowMessage up = MessageFromInput(e);
  msg::SendMessage(w.GetHWND(), up.message, up.wParam, up.lParam);
}

class DeviceHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.Create({}, L"hook", UI_WS_POPUP | UI_WS_VISIBLE, 0));
  }
  void TearDown() override {
    hook.RemoveHooks();
    window.Close();
  }
  HookTarget window;
  CDeviceHook hook;
};

TEST_F(DeviceHookTest, CapturedKeysBecomeTheModeMessageAndNeverReachTheControls) {
  ASSERT_EQ(hook.SetHook(CDeviceHook::kSingleKey, window.GetHWND(), true, true), 1);
  EXPECT_EQ(hook.Mode(), 1);
  EXPECT_TRUE(hook.MouseHookWanted());
  Press(window, 'Q', 16, L'q');
  Press(window, 0, 97);  // right Ctrl: no code for the controls, still captured
  ASSERT_EQ(window.hookMessages.size(), 4u);
  const auto& am = msg::AppMessages();
  EXPECT_EQ(window.hookMessages[0].message, am.hookKeySingleKey);
  EXPECT_EQ(window.hookMessages[0].wParam, 0x100u);
  EXPECT_EQ(window.hookMessages[0].record.vkCode, 0x51u);
  EXPECT_EQ(window.hookMessages[0].record.scanCode, 0x10u);
  EXPECT_EQ(window.hookMessages[1].wParam, 0x101u);
  EXPECT_EQ(window.hookMessages[2].record.scanCode, 0x1Du);
  EXPECT_EQ(window.hookMessages[2].record.flags, input::kExtendedKeyFlag);
  EXPECT_TRUE(window.keysReachingWindow.empty());
}

TEST_F(DeviceHookTest, LockKeysAreReportedAndStillReachTheWindow) {
  ASSERT_EQ(hook.SetHook(CDeviceHook::kRecordAppend, window.GetHWND(), true, false), 1);
  Press(window, 0x14, 58);  // Caps Lock
  ASSERT_EQ(window.hookMessages.size(), 2u);
  EXPECT_EQ(window.hookMessages[0].message, msg::AppMessages().hookKeyKbMacro);
  EXPECT_EQ(window.hookMessages[0].record.vkCode, 0x14u);
  EXPECT_EQ(window.keysReachingWindow, std::vector<WParam>{0x14});
}

TEST_F(DeviceHookTest, RemovingTheHookGivesTheKeysBack) {
  ASSERT_EQ(hook.SetHook(CDeviceHook::kSingleKey, window.GetHWND(), true, false), 1);
  hook.RemoveHooks();
  EXPECT_EQ(hook.Mode(), 0);
  Press(window, 'Q', 16, L'q');
  EXPECT_TRUE(window.hookMessages.empty());
  EXPECT_EQ(window.keysReachingWindow, std::vector<WParam>{'Q'});
  // A mode without a keyboard message installs nothing.
  EXPECT_EQ(hook.SetHook(64, window.GetHWND(), true, false), 0);
  Press(window, 'Q', 16);
  EXPECT_TRUE(window.hookMessages.empty());
}

// Mouse buttons pressed in the window, as the Qt host sends them (side buttons carry their
// number): the recording hears every one, with the side button's number.
TEST_F(DeviceHookTest, MouseButtonsIncludingTheSideOnesReachTheRecording) {
  ASSERT_EQ(hook.SetHook(CDeviceHook::kRecordAppend, window.GetHWND(), true, true), 1);
  for (MouseButton button : {MouseButton::kMiddle, MouseButton::kBack, MouseButton::kForward}) {
    for (InputType type : {InputType::kButtonDown, InputType::kButtonUp}) {
      InputEvent e;
      e.type = type;
      e.button = button;
      e.point = {20, 15};
      const WindowMessage m = MessageFromInput(e);
      msg::SendMessage(window.GetHWND(), m.message, m.wParam, m.lParam);
    }
  }
  ASSERT_EQ(window.mouseMessages.size(), 6u);
  const WParam expected[] = {0x207, 0x208, 0x20B, 0x20C, 0x20B, 0x20C};
  const uint32_t xButtons[] = {0, 0, 1, 1, 2, 2};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(window.mouseMessages[i].button, expected[i]) << i;
    EXPECT_EQ(window.mouseMessages[i].xButton, xButtons[i]) << i;
  }
}

}  // namespace
}  // namespace lumvey::app
