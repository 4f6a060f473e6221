// The paint manager and the builder around the controls: control timers, finding
// controls, language texts, DPI scaling, the program's own tags and what gets painted.
#include <chrono>

#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "ui/recording_render_target.h"
#include "ui_test_support.h"

namespace lumvey::ui::testing {
namespace {

using namespace std::chrono_literals;
using Seen = std::vector<std::wstring>;

class ManagerTest : public UiFixture {};

TEST_F(ManagerTest, ControlTimersTickOnTheManagersClockUntilKilled) {
  auto now = CPaintManagerUI::Clock::time_point{} + 1h;
  pm.SetClock([&] { return now; });
  Build(L"XML_PANEL", {400, 300});
  notes.all.clear();
  CControlUI* filler = Find(L"filler");
  ASSERT_TRUE(pm.SetTimer(filler, 7, 100));

  now += 99ms;
  pm.ProcessTimers();
  EXPECT_TRUE(notes.all.empty());
  now += 1ms;
  pm.ProcessTimers();
  ASSERT_EQ(notes.Seen(), (Seen{L"timer:filler"}));
  EXPECT_EQ(notes.all[0].wParam, 7u);
  // Late by two periods: one tick, not a burst of catch-up ticks.
  now += 250ms;
  pm.ProcessTimers();
  EXPECT_EQ(notes.all.size(), 2u);

  EXPECT_TRUE(pm.KillTimer(filler, 7));
  EXPECT_FALSE(pm.KillTimer(filler, 7));
  now += 1s;
  pm.ProcessTimers();
  EXPECT_EQ(notes.all.size(), 2u);

  // A timer dies with its control.
  ASSERT_TRUE(pm.SetTimer(filler, 8, 10));
  Find<CContainerUI>(L"right_panel")->Remove(filler);
  now += 1s;
  pm.ProcessTimers();
  EXPECT_EQ(notes.all.size(), 2u);
  EXPECT_FALSE(pm.NextTimerDue().has_value());
}

TEST_F(ManagerTest, ControlTimersRunOnTheWindowsMessageQueue) {
  msg::Hwnd hwnd = msg::CreateWindow([this](msg::Hwnd, msg::MessageId m, WParam w, LParam l) {
    msg::LResult result = 0;
    pm.MessageHandler(m, w, l, result);
    return result;
  });
  pm.Init(hwnd, L"timer_window");
  Build(L"XML_PANEL", {400, 300});
  notes.all.clear();
  ASSERT_TRUE(pm.SetTimer(Find(L"filler"), 3, 5));
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (notes.all.empty() && std::chrono::steady_clock::now() < deadline) {
    msg::ProcessPendingMessages();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(notes.Seen(), (Seen{L"timer:filler"}));
  EXPECT_EQ(notes.all[0].wParam, 3u);
  pm.RemoveAllTimers();
  msg::DestroyWindow(hwnd);
}

TEST_F(ManagerTest, FindControlByNameAndInsideASubtree) {
  Build(L"XML_PANEL", {400, 300});
  EXPECT_EQ(pm.FindControl(L"closebtn")->GetClass(), L"ButtonUI");
  EXPECT_EQ(pm.FindControl(L"no_such_control"), nullptr);
  CControlUI* left = Find(L"left_panel");
  EXPECT_EQ(pm.FindSubControlByName(left, L"lock_check"), Find(L"lock_check"));
  EXPECT_EQ(pm.FindSubControlByName(left, L"closebtn"), nullptr);
  EXPECT_EQ(pm.FindSubControlsByClass(left, L"Option").size(), 4u);

  // Removed controls are forgotten; a control added later is found.
  Find<CContainerUI>(L"title_bar")->Remove(Find(L"minbtn"));
  EXPECT_EQ(pm.FindControl(L"minbtn"), nullptr);
  auto* extra = new CButtonUI;
  extra->SetName(L"extra_btn");
  Find<CContainerUI>(L"title_bar")->Add(extra);
  EXPECT_EQ(pm.FindControl(L"extra_btn"), extra);
}

// A click handler that removes the clicked button: the button must outlive the event.
class RemoveOnClick : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == L"click" && msg.pSender->GetName() == L"closebtn") {
      static_cast<CContainerUI*>(msg.pSender->GetParent())->Remove(msg.pSender);
    }
  }
};

TEST_F(ManagerTest, AControlRemovedByItsOwnClickHandlerIsDeletedSafely) {
  Build(L"XML_PANEL", {400, 300});
  RemoveOnClick remover;
  pm.AddNotifier(&remover);
  Click(L"closebtn");
  EXPECT_EQ(pm.FindControl(L"closebtn"), nullptr);
  Mouse(InputType::kMouseMove, {375, 25});  // where it was: hover moves on
  pm.RemoveNotifier(&remover);
}

TEST_F(ManagerTest, LanguageReloadChangesTheShownTexts) {
  auto* rm = CResourceManager::GetInstance();
  ASSERT_TRUE(rm->LoadLanguage(L"lan_en.xml"));
  Build(L"XML_PANEL", {400, 300});
  auto* title = Find(L"title_label");
  EXPECT_EQ(title->GetText(), L"Settings");
  EXPECT_EQ(title->GetRawText(), L"title_key");
  EXPECT_EQ(Find(L"closebtn")->GetText(), L"Close");     // the key came with a style
  EXPECT_EQ(Find(L"mode_option_0")->GetText(), L"Mode A");  // text as element content
  EXPECT_EQ(Find(L"lock_check")->GetText(), L"Lock");      // not a key: shown as written

  rm->SetLanguage(L"简体中文");
  ASSERT_TRUE(rm->LoadLanguage(L"lan_cn.xml"));
  rm->ReloadText();
  EXPECT_TRUE(pm.IsUpdateNeeded());
  CRecordingRenderTarget rt;
  pm.Paint(rt, {0, 0, 400, 300});
  ASSERT_NE(rt.FindText(L"设置"), nullptr) << rt.Dump();
  EXPECT_EQ(rt.FindText(L"设置")->rect, (UiRect{10, 10, 322, 40}));
  EXPECT_EQ(rt.FindText(L"Settings"), nullptr);
  EXPECT_NE(rt.FindText(L"关闭"), nullptr);

  // A missing file keeps the loaded table.
  EXPECT_FALSE(rm->LoadLanguage(L"lan_missing.xml"));
  EXPECT_EQ(title->GetText(), L"设置");

  // The text query interface is asked first; an empty answer leaves the table's text.
  struct Query : IQueryControlText {
    CDuiString QueryControlText(const CDuiString& key, const CDuiString&) override {
      return key == L"close_key" ? L"X" : L"";
    }
  } query;
  rm->SetTextQueryInterface(&query);
  EXPECT_EQ(Find(L"closebtn")->GetText(), L"X");
  EXPECT_EQ(title->GetText(), L"设置");
  rm->SetTextQueryInterface(nullptr);
}

TEST_F(ManagerTest, DpiScalesSizesFontsAndWindowAttributes) {
  Build(L"XML_PANEL", {600, 450});
  CPaintManagerUI other;  // a second window follows SetAllDPI too
  EXPECT_FALSE(CPaintManagerUI::SetAllDPI(100));
  EXPECT_EQ(pm.GetDPI(), 96);
  ASSERT_TRUE(CPaintManagerUI::SetAllDPI(144));
  EXPECT_EQ(other.GetDPI(), 144);
  pm.UpdateLayout();

  EXPECT_EQ(Find(L"title_bar")->GetPos(), (UiRect{15, 15, 585, 60}));
  EXPECT_EQ(Find(L"closebtn")->GetPos(), (UiRect{540, 15, 585, 60}));
  EXPECT_EQ(Find(L"float_btn")->GetPos(), (UiRect{450, 375, 570, 420}));
  EXPECT_EQ(pm.GetInitSize(), (UiSize{600, 450}));
  EXPECT_EQ(pm.GetCaptionRect(), (UiRect{0, 0, 0, 45}));

  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml"));
  CRecordingRenderTarget rt;
  pm.Paint(rt, {0, 0, 600, 450});
  const DrawCall* title = rt.FindText(L"Settings");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->font.size, 27);  // font 2 is 18 pixels at 96 DPI
  EXPECT_TRUE(title->font.bold);
  EXPECT_EQ(rt.FindText(L"Lock")->font.size, 21);  // the shared default font, 14

  ASSERT_TRUE(CPaintManagerUI::SetAllDPI(96));
  pm.UpdateLayout();
  EXPECT_EQ(Find(L"closebtn")->GetPos(), (UiRect{560, 10, 590, 40}));
}

TEST_F(ManagerTest, PaintingFollowsTheSkin) {
  Build(L"XML_PANEL", {400, 300});
  CRecordingRenderTarget rt;
  pm.Paint(rt, {0, 0, 400, 300});

  bool rootFilled = false;
  bool closeFilled = false;
  for (const DrawCall& c : rt.Calls()) {
    if (c.kind != DrawCall::Kind::kFillRect) continue;
    rootFilled |= c.rect == UiRect{0, 0, 400, 300} && c.color == 0xFF202225;
    closeFilled |= c.rect == Find(L"closebtn")->GetPos() && c.color == 0xFFE04040;  // style
  }
  EXPECT_TRUE(rootFilled) << rt.Dump();
  EXPECT_TRUE(closeFilled) << rt.Dump();

  // The normal image: alias resolved to a file in the resource folder, 9-slice margins kept.
  auto images = rt.FindImages(L"images/button.png");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->image.file, DataFolder() + L"images/button.png");
  EXPECT_EQ(images[0]->image.dest, Find(L"closebtn")->GetPos());
  EXPECT_EQ(images[0]->image.corner, (UiRect{4, 4, 4, 4}));
  // Children are clipped to their parent's inner area.
  EXPECT_EQ(images[0]->clip, (UiRect{10, 10, 390, 40}));
  // Button text colour from the class defaults of res.xml.
  EXPECT_EQ(rt.FindText(L"_")->color, 0xFFEEEEEEu);

  // Repainting one button only draws what meets its rectangle.
  CRecordingRenderTarget part;
  pm.Paint(part, Find(L"minbtn")->GetPos());
  EXPECT_EQ(part.FindText(L"Lock"), nullptr);
  EXPECT_NE(part.FindText(L"_"), nullptr);
}

TEST_F(ManagerTest, TintedImagesCarryColourAndAlpha) {
  auto* button = new CButtonUI;
  pm.AttachDialog(button);
  pm.SetClientSize({40, 40});
  pm.UpdateLayout();
  CRecordingRenderTarget rt;
  ASSERT_TRUE(button->DrawImage(rt, L"file='light.png' dest='4,4,36,36' fade='128'", 0x00FF8000, 200, true));
  ASSERT_EQ(rt.Calls().size(), 1u);
  const ImageDrawSpec& spec = rt.Calls()[0].image;
  EXPECT_TRUE(spec.tint);
  EXPECT_EQ(spec.tintColor, 0xFF8000u);
  EXPECT_EQ(spec.tintAlpha, 200);
  EXPECT_EQ(spec.fade, 128);
  EXPECT_EQ(spec.dest, (UiRect{4, 4, 36, 36}));
  EXPECT_FALSE(button->DrawImage(rt, L""));
}

// The program's own tags: one made by the callback, one by a registered class.
class KeyLightUI : public CButtonUI {
 public:
  CDuiString GetClass() const override { return L"KeyLightUI"; }
  void SetAttribute(const CDuiString& name, const CDuiString& value) override {
    if (name == L"lightimage") {
      lightImage = value;
    } else {
      CButtonUI::SetAttribute(name, value);
    }
  }
  CDuiString lightImage;
};

class MeterGaugeUI : public CControlUI {
 public:
  CDuiString GetClass() const override { return L"MeterGaugeUI"; }
};

struct Callback : IDialogBuilderCallback {
  CControlUI* CreateControl(const CDuiString& className) override {
    asked.push_back(className);
    return EqualsNoCase(className, L"keylight") ? new KeyLightUI : nullptr;
  }
  std::vector<CDuiString> asked;
};

TEST_F(ManagerTest, BuilderMakesTheProgramsOwnTags) {
  CControlFactory::GetInstance()->RegistControl(L"CMeterGaugeUI", [] { return new MeterGaugeUI; });
  Callback callback;
  Build(L"custom.xml", {200, 40}, &callback);

  auto* key = Find<KeyLightUI>(L"key_light_1");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->lightImage, L"light.png");
  EXPECT_EQ(key->GetText(), L"A");
  EXPECT_EQ(key->GetPos(), (UiRect{0, 0, 40, 40}));
  EXPECT_NE(Find<MeterGaugeUI>(L"meter_1"), nullptr);
  // The unknown tag and its children are skipped; the callback was asked only for the
  // tags the factory does not know.
  EXPECT_EQ(pm.FindControl(L"lost_child"), nullptr);
  EXPECT_EQ(callback.asked, (std::vector<CDuiString>{L"KeyLight", L"NoSuchTag"}));
  // An include with a count builds its layout that many times.
  EXPECT_EQ(pm.FindSubControlsByClass(nullptr, L"Button").size(), 2u);
}

TEST_F(ManagerTest, BrokenLayoutsFailCleanly) {
  CDialogBuilder builder;
  EXPECT_EQ(builder.Create(L"missing.xml", L"", nullptr, &pm), nullptr);
  EXPECT_FALSE(builder.GetLastError().empty());
  EXPECT_EQ(builder.Create(L"<VerticalLayout><Button></VerticalLayout>", L"", nullptr, &pm), nullptr);
  // A layout that includes itself stops at the nesting limit instead of recursing forever.
  CControlUI* root = builder.Create(L"self_include.xml");
  ASSERT_NE(root, nullptr);
  int depth = 0;
  for (CControlUI* c = root; c; c = static_cast<CContainerUI*>(c)->GetItemAt(0)) ++depth;
  EXPECT_EQ(depth, 17);  // the layout itself and sixteen nested includes
  delete root;
}

TEST_F(ManagerTest, DeletePtrFreesOnlyWhatTheLibraryMade) {
  static int destroyed = 0;
  struct Record {
    CDuiString name;
    ~Record() { ++destroyed; }
  };
  destroyed = 0;
  Record* record = CPaintManagerUI::NewPtr<Record>(Record{L"exit"});
  destroyed = 0;  // the temporary the record was made from
  CPaintManagerUI::DeletePtr(record);
  EXPECT_EQ(destroyed, 1);  // freed, its destructor run once
  CPaintManagerUI::DeletePtr(record);  // no longer registered: not freed twice
  Record local{L"stack"};
  CPaintManagerUI::DeletePtr(&local);  // not ours: left alone
  CPaintManagerUI::DeletePtr(&local);
  CPaintManagerUI::DeletePtr(static_cast<Record*>(nullptr));
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace lumvey::ui::testing
