// Windows on the headless host: a modal loop ending with its result, a menu command
// reaching its owner as 1145, the tray icon's callback, the title-bar buttons and the
// file dialog filters.
#include <chrono>

#include "platform/messages/app_messages.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "ui/headless_window_host.h"
#include "ui_test_support.h"

namespace lumvey::ui::testing {
namespace {

using namespace std::chrono_literals;

// A skinned window built from XML text, recording what reaches HandleMessage.
class TestWindow : public WindowImplBase {
 public:
  // The XML text itself is handed back as the skin file, so each test defines its layout inline
  // instead of in tests/ui/data.
  explicit TestWindow(CDuiString xml) : xml_(std::move(xml)) {}
  // Each custom message that HandleCustomMessage takes, in arrival order, paired with its wParam;
  // tests clear it before the step they check.
  std::vector<std::pair<msg::MessageId, WParam>> custom;
  int finalMessages = 0;

 protected:
  CDuiString GetSkinFile() override { return xml_; }
  // Takes the menu command, the tray callback and anything from WM_USER up; everything else leaves
  // handled false and goes on to the base window.
  msg::LResult HandleCustomMessage(MessageId m, WParam w, LParam l, bool& handled) override {
    if (m == msg::kMenuCommandMessage || m == msg::kTrayIconMessage || m >= msg::WM_USER) {
      custom.push_back({m, w});
      if (m == msg::kMenuCommandMessage) {
        // The menu passes its command as a heap object in wParam, and this handler frees it after
        // copying the name, so it must run once per command.
        auto* cmd = reinterpret_cast<MenuCmd*>(w);
        menuName = cmd->szName;
        CPaintManagerUI::DeletePtr(cmd);
      } else if (m == msg::kTrayIconMessage) {
        // Each tray callback overwrites this, so after several clicks it holds the mouse message
        // of the last one.
        trayMouse = l;
      }
      handled = true;
    }
    return 0;
  }
  // Counted so a test can check the window is finalized exactly once after closing.
  void OnFinalMessage(msg::Hwnd) override { ++finalMessages; }

 public:
  CDuiString menuName;
  LParam trayMouse = 0;

 private:
  CDuiString xml_;
};

// A 300 by 160 window: a 30-pixel title row whose 30-wide closebtn sits at x 270 to 300, then
// confirm_btn at y 30 to 70.
const wchar_t kBox[] =
    L"<Window size=\"300,160\" caption=\"0,0,0,30\"><VerticalLayout name=\"root\">"
    L"<HorizontalLayout height=\"30\"><Label name=\"title\"/><Button name=\"closebtn\" width=\"30\"/></HorizontalLayout>"
    L"<Button name=\"confirm_btn\" height=\"40\"/></VerticalLayout></Window>";

// Sends move, press and release through the window's own message path, unlike the fixture's Click,
// which feeds the paint manager directly.
void Click(msg::Hwnd hwnd, UiPoint p) {
  msg::SendMessage(hwnd, WM_MOUSEMOVE, 0, MakePointLParam(p.x, p.y));
  msg::SendMessage(hwnd, WM_LBUTTONDOWN, 0, MakePointLParam(p.x, p.y));
  msg::SendMessage(hwnd, WM_LBUTTONUP, 0, MakePointLParam(p.x, p.y));
}

// Ends the modal loop through its button as a user would, from a posted message.
class ModalBox : public TestWindow {
 public:
  using TestWindow::TestWindow;
  void Notify(TNotifyUI& msg) override {
    // Close is requested first; the base Notify still sees the click afterwards.
    if (msg.sType == notify::kClick && msg.pSender->GetName() == L"confirm_btn") Close(IDOK);
    TestWindow::Notify(msg);
  }
};

TEST(WindowTest, ShowModalRunsUntilClosedAndReturnsTheResult) {
  TestWindow owner(kBox);
  ASSERT_TRUE(owner.Create({}, L"owner", UI_WS_POPUP | UI_WS_VISIBLE, 0));
  // (150,60) falls inside confirm_btn (y 30 to 70), so the box returns IDOK; (285,15) hits
  // closebtn (x 270 to 300, y 0 to 30), which ends it with IDCANCEL.
  for (auto [point, expected] : {std::pair{UiPoint{150, 60}, IDOK}, std::pair{UiPoint{285, 15}, IDCANCEL}}) {
    ModalBox box(kBox);
    ASSERT_TRUE(box.Create(owner, L"box", UI_WS_POPUP, UI_WS_EX_TOOLWINDOW));
    EXPECT_EQ(box.GetClientSize(), (UiSize{300, 160}));  // the layout's size
    // The click arrives while the modal loop runs, as user input does.
    msg::Hwnd h = box.GetHWND();
    // The click must come from inside ShowModal's loop, so a 1 ms timer on the owner triggers it
    // once that loop is pumping.
    msg::SetTimer(owner, 77, 1ms);
    bool clicked = false;
    owner.custom.clear();
    struct Clicker : IMessageFilterUI {
      std::function<void()> f;
      msg::LResult MessageHandler(MessageId m, WParam w, LParam, bool& handled) override {
        // Only timer 77 is taken, so other owner messages pass through untouched.
        if (m == msg::WM_TIMER && w == 77) { f(); handled = true; }
        return 0;
      }
    } clicker;
    clicker.f = [&] {
      // Killed before clicking so the timer cannot fire again and send a second click into the
      // next iteration.
      msg::KillTimer(owner, 77);
      EXPECT_FALSE(GetHeadlessWindowHost().Find(&owner)->enabled);  // the owner waits
      clicked = true;
      Click(h, point);
    };
    owner.GetPaintManager()->AddMessageFilter(&clicker);
    EXPECT_EQ(box.ShowModal(), expected);
    owner.GetPaintManager()->RemoveMessageFilter(&clicker);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(msg::IsWindow(h));
    EXPECT_EQ(box.finalMessages, 1);
    // Closing the modal box re-enables the owner it disabled.
    EXPECT_TRUE(GetHeadlessWindowHost().Find(&owner)->enabled);
  }
}

TEST(WindowTest, QuitDuringAModalLoopEndsItAndStaysPendingForTheOuterLoop) {
  ModalBox box(kBox);
  ASSERT_TRUE(box.Create({}, L"box", UI_WS_POPUP, 0));
  // The quit is already queued when ShowModal starts: the modal loop ends with IDCANCEL and leaves
  // code 5 for RunMessageLoop.
  msg::PostQuitMessage(5);
  EXPECT_EQ(box.ShowModal(), IDCANCEL);
  EXPECT_EQ(msg::RunMessageLoop(), 5);
}

TEST(WindowTest, MenuCommandReachesItsOwnerAs1145AndAClickOutsideSendsNothing) {
  CPaintManagerUI::SetResourcePath(DataFolder());
  TestWindow owner(kBox);
  ASSERT_TRUE(owner.Create({}, L"owner", UI_WS_POPUP | UI_WS_VISIBLE, 0));
  const CDuiString menuXml =
      L"<Window><Menu width=\"160\" inset=\"4,4,4,4\"><MenuElement name=\"setwnd_menu\" text=\"Settings\" height=\"30\"/>"
      L"<MenuElement name=\"exit\" text=\"Exit\" userdata=\"bye\" height=\"30\"/></Menu></Window>";

  // Near the right edge of the screen: the menu opens to the left and stays on it.
  GetHeadlessWindowHost().workArea = {0, 0, 1000, 800};
  CMenuWnd* menu = CMenuWnd::CreateMenu(owner, menuXml, {990, 100});
  ASSERT_NE(menu, nullptr);
  // Opening at x 990 with width 160 would pass the 1000-wide work area, so the menu opens
  // leftward: 990 minus 160 gives 830; height is 4 + 30 + 30 + 4 = 68, giving bottom 168.
  EXPECT_EQ(menu->GetWindowRect(), (UiRect{830, 100, 990, 168}));
  // With a 4-pixel inset the first item spans y 4 to 34, so y 50 lands on the second, "exit".
  Click(menu->GetHWND(), {80, 50});  // the second item
  // The command is posted, so messages are pumped until the owner has recorded at least one.
  while (msg::ProcessPendingMessages(), !owner.custom.empty() == false) {
  }
  ASSERT_EQ(owner.custom.size(), 1u);
  EXPECT_EQ(owner.custom[0].first, 1145u);
  EXPECT_EQ(owner.menuName, L"exit");

  // Losing the focus (a click outside) closes the menu without a command.
  owner.custom.clear();
  menu = CMenuWnd::CreateMenu(owner, menuXml, {10, 10});
  ASSERT_NE(menu, nullptr);
  msg::Hwnd h = menu->GetHWND();
  // Deactivation alone closes the menu; the pump lets the close complete before IsWindow is
  // checked.
  msg::SendMessage(h, WM_ACTIVATE, WA_INACTIVE, 0);
  msg::ProcessPendingMessages();
  EXPECT_FALSE(msg::IsWindow(h));
  EXPECT_TRUE(owner.custom.empty());
}

TEST(WindowTest, TrayIconClicksArriveAsTheCallbackMessageWithTheMouseMessage) {
  TestWindow owner(kBox);
  ASSERT_TRUE(owner.Create({}, L"owner", UI_WS_POPUP, 0));
  CTrayIcon tray;
  // The id 107 returns as the callback's wParam, checked in custom[0].
  tray.CreateTrayIcon(owner, 107, L"Tip");
  auto* host = GetHeadlessWindowHost().LastTray();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(tray.IsVisible());
  EXPECT_EQ(host->tip, L"Tip");
  host->Click(WM_LBUTTONUP);
  host->Click(WM_RBUTTONUP);
  msg::ProcessPendingMessages();
  ASSERT_EQ(owner.custom.size(), 2u);
  EXPECT_EQ(owner.custom[0], (std::pair<msg::MessageId, WParam>{1025, 107}));
  // Left release then right release: trayMouse keeps the second.
  EXPECT_EQ(owner.trayMouse, 0x205);
  tray.DeleteTrayIcon();
  EXPECT_EQ(GetHeadlessWindowHost().LastTray(), nullptr);
}

TEST(WindowTest, TitleBarButtonsAndCaptionDrag) {
  const CDuiString xml =
      L"<Window size=\"300,100\" caption=\"0,0,0,30\"><VerticalLayout><HorizontalLayout height=\"30\">"
      L"<Label name=\"t\"/><Button name=\"minbtn\" width=\"30\"/><Button name=\"maxbtn\" width=\"30\"/>"
      L"<Button name=\"restorebtn\" width=\"30\" visible=\"false\"/></HorizontalLayout></VerticalLayout></Window>";
  TestWindow w(xml);
  ASSERT_TRUE(w.Create({}, L"w", UI_WS_POPUP | UI_WS_VISIBLE, 0));
  CHeadlessWindowHost& host = GetHeadlessWindowHost();
  // The label takes the rest of the row, so minbtn spans x 240 to 270 and maxbtn 270 to 300.
  Click(w, {285, 15});  // maxbtn
  EXPECT_EQ(host.GetShowState(&w), WindowShowState::kMaximized);
  EXPECT_FALSE(w.GetPaintManager()->FindControl(L"maxbtn")->IsVisible());
  // Once maximized, maxbtn is hidden and the visible restorebtn lays out in the same slot.
  Click(w, {285, 15});  // restorebtn took its place
  EXPECT_EQ(host.GetShowState(&w), WindowShowState::kNormal);
  Click(w, {255, 15});  // minbtn
  EXPECT_EQ(host.GetShowState(&w), WindowShowState::kMinimized);

  const int drags = host.moveDrags;
  msg::SendMessage(w, WM_LBUTTONDOWN, 0, MakePointLParam(50, 10));   // on the title label
  msg::SendMessage(w, WM_LBUTTONDOWN, 0, MakePointLParam(50, 60));   // below the caption
  msg::SendMessage(w, WM_LBUTTONDOWN, 0, MakePointLParam(255, 10));  // on a button
  // The caption covers the top 30 pixels, but only the label press starts a drag: y 60 is below it
  // and a button consumes its own press.
  EXPECT_EQ(host.moveDrags, drags + 1);
}

TEST(FileDialogTest, FiltersInTheThreeWaysTheProgramWritesThem) {
  using F = std::vector<FileFilter>;
  struct Case {
    CDuiString filter;
    F expected;
  } cases[] = {
      {CDuiString(L"Profile Files(*.json)\0*.json\0All\0*.*\0\0", 40),
       F{{L"Profile Files(*.json)", {L"*.json"}}, {L"All", {L"*.*"}}}},
      {L"(*.png) | *.png |(*.*)|*.*||", F{{L"(*.png)", {L"*.png"}}, {L"(*.*)", {L"*.*"}}}},
      {L"Macro Files(*.mac)", F{{L"Macro Files(*.mac)", {L"*.mac"}}}},
      {L"Images|*.png;*.jpg", F{{L"Images", {L"*.png", L"*.jpg"}}}},
      {L"", F{}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.expected);
}

TEST(FileDialogTest, SaveAddsTheExtensionAndCancelGivesNothing) {
  CHeadlessWindowHost& host = GetHeadlessWindowHost();
  // Answers are consumed in order, one per dialog call; nullopt stands for the user cancelling.
  host.dialogAnswers = {CDuiString(L"/tmp/mine"), CDuiString(L"/tmp/a.v2/mine.json"), std::nullopt};
  FileDialogRequest r;
  r.filter = L"Profile Files(*.json)";
  // The extension comes from the filter's pattern when the chosen path has none.
  EXPECT_EQ(ShowSaveFileDialog(r), CDuiString(L"/tmp/mine.json"));
  // The dot in "a.v2" belongs to a directory, and the name already ends in .json, so nothing is
  // added.
  EXPECT_EQ(ShowSaveFileDialog(r), CDuiString(L"/tmp/a.v2/mine.json"));
  EXPECT_EQ(ShowOpenFileDialog(r), std::nullopt);
  EXPECT_EQ(host.dialogsSeen.back().filters.size(), 1u);
  FileDialogRequest mac;
  mac.defaultExt = L".mac";
  // The dot in "dir.x" is not taken as the file's extension, so ".mac" is appended.
  EXPECT_EQ(ApplyDefaultExtension(L"/tmp/dir.x/name", mac), L"/tmp/dir.x/name.mac");
}

}  // namespace
}  // namespace lumvey::ui::testing
