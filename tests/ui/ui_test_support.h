#pragma once
// Shared by the toolkit tests: a window built from a real layout of tests/ui/data, a
// notifier that records what the window would be told, and mouse/keyboard helpers that
// drive the paint manager as the host does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/text/utf8.h"
#include "ui/ui_lib.h"

namespace lumvey::ui {
inline void PrintTo(const UiRect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
inline void PrintTo(const UiSize& s, std::ostream* os) { *os << "{" << s.cx << ", " << s.cy << "}"; }
}  // namespace lumvey::ui

namespace lumvey::ui::testing {

inline CDuiString DataFolder() { return lumvey::text::FromUtf8(LUMVEY_SOURCE_DIR "/tests/ui/data/"); }

struct Recorded {
  CDuiString type;
  CDuiString sender;
  WParam wParam = 0;
  LParam lParam = 0;
  int value = 0;  // the sender's value (sliders) when it was sent
};

class RecordingNotifier : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    Recorded r{msg.sType, msg.pSender ? msg.pSender->GetName() : L"", msg.wParam, msg.lParam, 0};
    if (msg.pSender) {
      if (auto* p = static_cast<CProgressUI*>(msg.pSender->GetInterface(L"Progress"))) r.value = p->GetValue();
    }
    all.push_back(r);
  }
  // "type:sender" of every notification except the ones of `ignored` types.
  std::vector<std::wstring> Seen(std::vector<std::wstring> ignored = {L"setfocus", L"killfocus",
                                                                     L"itemclick", L"dropdown",
                                                                     L"windowinit", L"windowsize"}) const {
    std::vector<std::wstring> out;
    for (const Recorded& r : all) {
      if (std::find(ignored.begin(), ignored.end(), r.type) != ignored.end()) continue;
      out.push_back(r.type + L":" + r.sender);
    }
    return out;
  }
  std::vector<Recorded> all;
};

// A window of `size` holding the layout `file` (a name in tests/ui/data).
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath(DataFolder());
    CResourceManager::GetInstance()->Release();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
  }
  void TearDown() override { CResourceManager::GetInstance()->Release(); }

  void Build(const CDuiString& file, UiSize size, IDialogBuilderCallback* callback = nullptr) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, L"", callback, &pm);
    ASSERT_NE(root, nullptr) << std::string(builder.GetLastError().begin(), builder.GetLastError().end());
    pm.AttachDialog(root);
    pm.AddNotifier(&notes);
    pm.SetClientSize(size);
    pm.UpdateLayout();
  }

  template <class T = CControlUI>
  T* Find(const CDuiString& name) {
    CControlUI* c = pm.FindControl(name);
    EXPECT_NE(c, nullptr) << "no control named " << std::string(name.begin(), name.end());
    return dynamic_cast<T*>(c);
  }

  static UiPoint Center(const CControlUI* c) {
    const UiRect& r = c->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  void Mouse(InputType type, UiPoint p, MouseButton button = MouseButton::kLeft) {
    InputEvent e;
    e.type = type;
    e.point = p;
    e.button = button;
    pm.HandleInput(e);
  }
  void Click(UiPoint p) {
    Mouse(InputType::kMouseMove, p);
    Mouse(InputType::kButtonDown, p);
    Mouse(InputType::kButtonUp, p);
  }
  void Click(const CDuiString& name) { Click(Center(Find(name))); }
  void Key(int key) {
    InputEvent e;
    e.type = InputType::kKeyDown;
    e.key = key;
    pm.HandleInput(e);
  }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) {
      InputEvent e;
      e.type = InputType::kChar;
      e.character = c;
      pm.HandleInput(e);
    }
  }

  RecordingNotifier notes;  // outlives the window
  CPaintManagerUI pm;
};

}  // namespace lumvey::ui::testing
