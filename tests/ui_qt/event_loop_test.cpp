// Qt's event loop drives the window messages: a message posted from another thread and a
// control timer reach a window of the Qt host, and the quit message ends the loop.
#include <atomic>
#include <thread>

#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "qt_test_support.h"

namespace lumvey::ui::qt::testing {
namespace {

class LoopWindow : public WindowImplBase {
 public:
  std::vector<std::wstring> seen;
  std::atomic<bool> timerFired{false};  // read by the posting thread

 protected:
  CDuiString GetSkinFile() override {
    return L"<Window size=\"200,100\"><VerticalLayout><Button name=\"b\"/></VerticalLayout></Window>";
  }
  void InitWindow() override { m_pm.SetTimer(m_pm.FindControl(L"b"), 3, 5); }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == notify::kTimer && seen.empty()) {
      seen.push_back(L"timer");
      timerFired = true;
    }
    WindowImplBase::Notify(msg);
  }
  msg::LResult HandleCustomMessage(MessageId m, WParam w, LParam, bool& handled) override {
    if (m == msg::WM_USER + 7) {
      seen.push_back(L"posted " + std::to_wstring(w));
      msg::PostQuitMessage(3);
      handled = true;
    }
    return 0;
  }
};

TEST_F(QtFixture, PostedMessagesAndTimersRunOnQtsLoopUntilQuit) {
  CQtUiRuntime runtime;
  LoopWindow w;
  ASSERT_TRUE(w.Create({}, L"loop", UI_WS_POPUP | UI_WS_VISIBLE, 0));
  EXPECT_EQ(w.GetClientSize(), (UiSize{200, 100}));
  const msg::Hwnd h = w.GetHWND();
  // The message is posted once the timer has fired, however loaded the machine is.
  std::thread poster([h, &w] {
    while (!w.timerFired) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    msg::PostMessage(h, msg::WM_USER + 7, 42, 0);
  });
  const int code = CPaintManagerUI::MessageLoop();
  poster.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(w.seen, (std::vector<std::wstring>{L"timer", L"posted 42"}));
}

}  // namespace
}  // namespace lumvey::ui::qt::testing
