#pragma once
// Shared by the panel tests: the real skin (skin/ with res.xml and the English texts), a
// builder callback that makes the panel controls and stands in for the device page tags, a
// window of the paint manager built from a layout, and mouse helpers that drive the paint
// manager as the host does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/panel_controls.h"
#include "platform/text/utf8.h"
#include "ui/recording_render_target.h"
#include "ui/ui_lib.h"

namespace lumvey::panels::testing {

using namespace lumvey::ui;

inline CDuiString SkinFolder() { return text::FromUtf8(LUMVEY_SOURCE_DIR "/skin/"); }
inline std::string Narrow(const CDuiString& s) { return text::ToUtf8(s); }

// The panel controls, and a plain row for a device page's root tag (the page classes live
// with the program's window).
class PanelBuilder : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(const CDuiString& tag) override {
    if (CControlUI* control = CreatePanelControl(tag)) return control;
    if (EqualsNoCase(tag, L"OssiranKeyboardDevice") || EqualsNoCase(tag, L"OssiranMouseDevice")) {
      return new CHorizontalLayoutUI;
    }
    return nullptr;
  }
};

struct Notice {
  CDuiString type;
  CDuiString sender;
};

class NoticeRecorder : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == notify::kTimer || msg.sType == notify::kWindowInit || msg.sType == notify::kWindowSize ||
        msg.sType == notify::kSetFocus || msg.sType == notify::kKillFocus) {
      return;
    }
    all.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : L""});
  }
  int Count(const CDuiString& type) const {
    int n = 0;
    for (const Notice& notice : all) n += notice.type == type;
    return n;
  }
  std::vector<Notice> all;
};

class SkinFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath(SkinFolder());
    CResourceManager::GetInstance()->Release();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml"));
    pm.SetClock([this] { return now; });
  }
  void TearDown() override { CResourceManager::GetInstance()->Release(); }

  // Builds `layout` as the window's tree at `size`.
  CControlUI* Show(const CDuiString& layout, UiSize size) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(layout, L"", &builder_, &pm);
    EXPECT_NE(root, nullptr) << Narrow(layout) << ": " << Narrow(builder.GetLastError());
    if (!root) return nullptr;
    pm.AttachDialog(root);
    pm.AddNotifier(&notices);
    pm.SetClientSize(size);
    pm.UpdateLayout();
    return root;
  }

  template <class T = CControlUI>
  T* Find(const CDuiString& name) {
    CControlUI* c = pm.FindControl(name);
    EXPECT_NE(c, nullptr) << "no control named " << Narrow(name);
    return dynamic_cast<T*>(c);
  }

  void Mouse(InputType type, UiPoint p) {
    InputEvent e;
    e.type = type;
    e.point = p;
    e.button = MouseButton::kLeft;
    pm.HandleInput(e);
  }
  // Press at `from`, move in a few steps to `to`, release there.
  void Drag(UiPoint from, UiPoint to) {
    Mouse(InputType::kMouseMove, from);
    Mouse(InputType::kButtonDown, from);
    for (int i = 1; i <= 4; ++i) {
      Mouse(InputType::kMouseMove, {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
    }
    Mouse(InputType::kButtonUp, to);
  }
  void Advance(std::chrono::milliseconds step) {
    now += step;
    pm.ProcessTimers();
  }
  // What the window shows now, as calls to a painter.
  CRecordingRenderTarget Paint() {
    CRecordingRenderTarget rt;
    const UiSize size = pm.GetClientSize();
    pm.Paint(rt, {0, 0, size.cx, size.cy});
    return rt;
  }

  static UiPoint Center(const CControlUI* c) {
    const UiRect& r = c->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  CPaintManagerUI::Clock::time_point now = CPaintManagerUI::Clock::time_point{} + std::chrono::hours(1);
  PanelBuilder builder_;
  NoticeRecorder notices;  // outlives the window
  CPaintManagerUI pm;
};

}  // namespace lumvey::panels::testing
