// The smaller controls of the panels: made by tag, the circular progress's ring, the image
// button's delete corner, the audio strip's bars, the record button's pulse, the chart and
// the window host.
#include "panel_test_support.h"
#include "panels/widgets/audio_record.h"
#include "panels/widgets/chart_view.h"
#include "panels/widgets/circle_progress.h"
#include "panels/widgets/device_key_button.h"
#include "panels/device_option.h"
#include "panels/widgets/hand_img_button.h"
#include "panels/widgets/hand_img_select_button.h"
#include "panels/mp_device_power.h"
#include "panels/widgets/redio_macro_button.h"
#include "panels/widgets/select_panel.h"
#include "panels/widgets/wnd_host.h"
#include "panels/shoot_control.h"

namespace lumvey::panels::testing {
namespace {

using namespace std::chrono_literals;

// Tags match regardless of case, since "selectpanel" and "DEVICEKEYBUTTON" must still build their
// controls. Each result is checked through GetInterface with the class's kInterface rather than by
// a cast, so a control of the wrong type fails as null. The second loop lists tags that must give
// null, among them the empty tag and the near miss "DeviceKeyButtonX", so a tag has to match whole
// and not only as a prefix.
TEST(CreatePanelControlTest, MakesEachControlByItsTagInAnyCase) {
  struct Case {
    const wchar_t* tag;
    const wchar_t* iface;
  };
  for (const Case& c : {Case{L"CircleProgress", CCircleProgressUI::kInterface},
                        Case{L"selectpanel", CSelectPanelUI::kInterface},
                        Case{L"DEVICEKEYBUTTON", CDeviceKeyButtonUI::kInterface},
                        Case{L"HandImgButton", CHandImgButtonUI::kInterface},
                        Case{L"AudioRecord", CAudioRecordUI::kInterface},
                        Case{L"HandImgSelectButton", CHandImgSelectButtonUI::kInterface},
                        Case{L"RedioMacroButton", CRedioMacroButtonUI::kInterface},
                        Case{L"ChartView", CChartViewUI::kInterface}, Case{L"Wnd", CWndUI::kInterface},
                        Case{L"DeviceOption", CDeviceOptionUI::kInterface},
                        Case{L"MpDevicePower", CMpDevicePowerUI::kInterface},
                        Case{L"ShootControl", CShootControlUI::kInterface}}) {
    // The control is never added to a window, so the unique_ptr owns and deletes it; the tag is
    // streamed into each failure message to name the case that failed.
    std::unique_ptr<CControlUI> control(CreatePanelControl(c.tag));
    ASSERT_NE(control, nullptr) << Narrow(c.tag);
    EXPECT_NE(control->GetInterface(c.iface), nullptr) << Narrow(c.tag);
  }
  for (const wchar_t* tag : {L"", L"Button", L"OssiranKeyboardDevice", L"DeviceKeyButtonX", L"KeySetControlUI"}) {
    EXPECT_EQ(CreatePanelControl(tag), nullptr) << Narrow(tag);
  }
}

// Adds Hold to the skin fixture, so each test below gets one laid-out control to paint and click.
class ControlsTest : public SkinFixture {
 protected:
  // A window holding `xml` (one control) at 400 x 300.
  template <class T>
  T* Hold(const CDuiString& xml) {
    // Showing the window runs layout, so GetPos returns the control's real rectangle inside the
    // 400 by 300 client area; the control is the root layout's first item.
    Show(L"<Window size=\"400,300\"><VerticalLayout name=\"root\">" + xml + L"</VerticalLayout></Window>", {400, 300});
    auto* root = Find<CContainerUI>(L"root");
    // GetInterface gives null when the item is not a T, so a tag that built some other control
    // makes Hold return null, which the callers' ASSERT_NE catches; a missing root also gives
    // null.
    return root ? static_cast<T*>(root->GetItemAt(0)->GetInterface(T::kInterface)) : nullptr;
  }
};

TEST_F(ControlsTest, ACircularProgressAtZeroShowsOnlyTheRing) {
  auto* ring = Hold<CCircleProgressUI>(
      L"<CircleProgress width=\"100\" height=\"100\" bkcolor=\"#FF303030\" forecolor=\"#FF3D8BFF\" innercolor=\"#FF23262B\" value=\"0\"/>");
  ASSERT_NE(ring, nullptr);
  const UiRect r = ring->GetPos();
  // Each call repaints and keeps only ellipse and pie draws, dropping fills, text and images, so
  // the counts below cover the ring's shapes alone.
  auto calls = [&] {
    std::vector<DrawCall> out;
    const CRecordingRenderTarget rt = Paint();
    for (const DrawCall& c : rt.Calls()) {
      if (c.kind == DrawCall::Kind::kEllipse || c.kind == DrawCall::Kind::kPie) out.push_back(c);
    }
    return out;
  };
  std::vector<DrawCall> zero = calls();
  // At value 0 there is no pie, only two discs: the background disc in bkcolor over the whole
  // rectangle, then the inner disc in innercolor.
  ASSERT_EQ(zero.size(), 2u);
  EXPECT_EQ(zero[0].kind, DrawCall::Kind::kEllipse);
  EXPECT_EQ(zero[0].rect, r);
  EXPECT_EQ(zero[0].color, 0xFF303030u);
  // Deflating by 10 on each side turns a 100 by 100 control into an 80 by 80 inner disc, which
  // leaves a 10-pixel ring.
  EXPECT_EQ(zero[1].rect, r.Deflate({10, 10, 10, 10}));
  EXPECT_EQ(zero[1].color, 0xFF23262Bu);

  // Value 25 gives a 90-degree sweep, a quarter of the circle, as SweepDegrees confirms below.
  ring->SetValue(25);
  std::vector<DrawCall> quarter = calls();
  // The draw order is background disc, then pie in forecolor, then inner disc, so three shapes
  // appear once the value is above zero.
  ASSERT_EQ(quarter.size(), 3u);
  EXPECT_EQ(quarter[1].kind, DrawCall::Kind::kPie);
  EXPECT_EQ(quarter[1].color, 0xFF3D8BFFu);
  EXPECT_DOUBLE_EQ(ring->SweepDegrees(), 90.0);
  EXPECT_EQ(quarter[2].kind, DrawCall::Kind::kEllipse) << "the inner disc covers the pie's middle";
}

TEST_F(ControlsTest, TheImageButtonDeletesFromItsCornerAndClicksElsewhere) {
  auto* button = Hold<CHandImgButtonUI>(
      L"<HandImgButton name=\"light_file_0\" width=\"100\" height=\"80\" handimage=\"common/key_glow.png\" "
      L"deletenormalimage=\"common/title_close.png\" deletehotimage=\"common/title_min.png\"/>");
  ASSERT_NE(button, nullptr);
  // The delete corner is a 20 by 20 square, 10 pixels in from the right edge and 9 up from the
  // bottom. For a button whose right is 100 and bottom is 80, it spans x 70 to 90 and y 51 to 71.
  const UiRect corner = button->DeleteRect();
  const UiRect r = button->GetPos();
  EXPECT_EQ(corner, (UiRect{r.right - 30, r.bottom - 29, r.right - 10, r.bottom - 9}));
  // inCorner lies 5 pixels inside the corner's top-left. elsewhere lies near the button's
  // top-left, well outside the corner.
  const UiPoint inCorner{corner.left + 5, corner.top + 5};
  const UiPoint elsewhere{r.left + 10, r.top + 10};

  // The shown delete image switches from the normal file to the hot file only while the pointer is
  // inside the corner.
  Mouse(InputType::kMouseMove, elsewhere);
  EXPECT_EQ(button->GetShownDeleteImage(), L"common/title_close.png");
  Mouse(InputType::kMouseMove, inCorner);
  EXPECT_EQ(button->GetShownDeleteImage(), L"common/title_min.png");
  // A press and release inside the corner reports kClickHandDelete. The same pair elsewhere
  // reports an ordinary notify::kClick.
  Mouse(InputType::kButtonDown, inCorner);
  Mouse(InputType::kButtonUp, inCorner);
  Mouse(InputType::kMouseMove, elsewhere);
  Mouse(InputType::kButtonDown, elsewhere);
  Mouse(InputType::kButtonUp, elsewhere);
  // With the delete lock set, a click in the corner no longer deletes and is reported as an
  // ordinary click: this is the second kClick in the expected list.
  button->SetDeleteLock(true);
  Mouse(InputType::kMouseMove, inCorner);
  Mouse(InputType::kButtonDown, inCorner);
  Mouse(InputType::kButtonUp, inCorner);
  // Leaving the button's rectangle gives kMouseLeave. The expected list holds a single
  // kMouseEnter, so moving between the corner and the body never counts as a new entry.
  Mouse(InputType::kMouseMove, {r.right + 20, r.bottom + 20});

  std::vector<CDuiString> seen;
  for (const Notice& n : notices.all) seen.push_back(n.type);
  EXPECT_EQ(seen, (std::vector<CDuiString>{kMouseEnter, kClickHandDelete, notify::kClick, notify::kClick, kMouseLeave}));
}

TEST_F(ControlsTest, TheAudioStripDrawsOneBarPerLevelThatFits) {
  auto* strip = Hold<CAudioRecordUI>(L"<AudioRecord width=\"9\" height=\"64\" bkcolor=\"#FF101010\" forecolor=\"#FF45D483\"/>");
  ASSERT_NE(strip, nullptr);
  // The levels include a negative value and one above 8192. GetLevel shows that a negative level
  // is stored as 0 and an oversized one as 8192, the top of the scale.
  const std::vector<int32_t> levels{8192, 4096, 0, -5, 99999, 2048};
  strip->SetLevels(levels);
  EXPECT_EQ(strip->GetLevel(3), 0);
  EXPECT_EQ(strip->GetLevel(4), 8192);
  std::vector<DrawCall> bars;
  const CRecordingRenderTarget rt = Paint();
  for (const DrawCall& c : rt.Calls()) {
    if (c.kind == DrawCall::Kind::kLine) bars.push_back(c);
  }
  // Positions 0..4 fit into 9 pixels (x = 0, 2, 4, 6, 8); silent ones draw nothing.
  const UiRect r = strip->GetPos();
  // At a 2-pixel pitch only five positions fit in 9 pixels, so the sixth level, 2048, is not
  // drawn. Positions 2 and 3 hold 0, so only the bars at x 0, 2 and 8 remain.
  ASSERT_EQ(bars.size(), 3u);
  // A full level, 8192, draws from the top to the last row, bottom minus 1.
  EXPECT_EQ(bars[0].rect, (UiRect{r.left, r.top, r.left, r.bottom - 1}));
  // A bar's height is proportional to its level: 4096 of 8192 on a 64-pixel strip starts 32 pixels
  // below the top.
  EXPECT_EQ(bars[1].rect, (UiRect{r.left + 2, r.top + 32, r.left + 2, r.bottom - 1}));
  EXPECT_EQ(bars[2].rect, (UiRect{r.left + 8, r.top, r.left + 8, r.bottom - 1}));
  EXPECT_EQ(bars[0].color, 0xFF45D483u);
}

TEST_F(ControlsTest, TheRecordButtonPulsesWhileRecording) {
  auto* record = Hold<CRedioMacroButtonUI>(L"<RedioMacroButton width=\"40\" height=\"40\" redioimage=\"power/powering.png\"/>");
  ASSERT_NE(record, nullptr);
  // While not pulsing, the image string carries the file at full fade, 255.
  EXPECT_EQ(record->RedioImageString(), L"res='power/powering.png' fade='255'");
  record->SetPulsing(true);
  // A single fade step is enough to dim the image below full.
  Advance(std::chrono::milliseconds(CRedioMacroButtonUI::kFadeStepMs));
  const int dimmer = record->GetFade();
  EXPECT_LT(dimmer, 255);
  // Forty more steps show that the fade never drops under kFadeMin, however long the pulse runs.
  for (int i = 0; i < 40; ++i) Advance(std::chrono::milliseconds(CRedioMacroButtonUI::kFadeStepMs));
  EXPECT_GE(record->GetFade(), CRedioMacroButtonUI::kFadeMin);
  record->SetPulsing(false);
  // Stopping restores full fade at once. An empty NextTimerDue shows that the fade timer was also
  // removed from the paint manager.
  EXPECT_EQ(record->GetFade(), 255);
  EXPECT_FALSE(pm.NextTimerDue().has_value());
}

TEST_F(ControlsTest, TheChartSplitsItsPieByValue) {
  auto* chart = Hold<CChartViewUI>(L"<ChartView width=\"100\" height=\"60\" view=\"pie\"/>");
  ASSERT_NE(chart, nullptr);
  chart->Add(L"a", 3);
  chart->Add(L"b", 1);
  // Values 3 and 1 each get a slice, split by value; the negative one gets none, so two pies are
  // drawn.
  chart->Add(L"c", -4);  // counts as nothing
  std::vector<DrawCall> pies;
  const CRecordingRenderTarget rt = Paint();
  for (const DrawCall& c : rt.Calls()) {
    if (c.kind == DrawCall::Kind::kPie) pies.push_back(c);
  }
  ASSERT_EQ(pies.size(), 2u);
  // The pie is drawn in a square of the control's smaller side: a 100 by 60 control gives a 60 by
  // 60 pie.
  EXPECT_EQ(pies[0].rect.Width(), 60);
  EXPECT_EQ(pies[0].rect.Height(), 60);
}

TEST_F(ControlsTest, TheWindowHostMovesItsChildWindowWithIt) {
  // The owner builds a real window from an inline skin. A 50-pixel control sits above the host, so
  // the host does not start at the window's top.
  struct Owner : WindowImplBase {
    CDuiString GetSkinFile() override {
      return L"<Window size=\"400,300\"><VerticalLayout><Control height=\"50\"/><Wnd name=\"host\" height=\"100\"/></VerticalLayout></Window>";
    }
    CDuiString GetWindowClassName() const override { return L"HostTest"; }
    // Custom tags are routed to CreatePanelControl, which is how "Wnd" becomes a CWndUI in this
    // window.
    CControlUI* CreateControl(const CDuiString& tag) override { return CreatePanelControl(tag); }
  };
  struct Child : CWindowWnd {};
  Owner owner;
  ASSERT_TRUE(owner.Create({}, L"owner", UI_WS_POPUP, 0, 100, 100, 400, 300));
  Child child;
  ASSERT_TRUE(child.Create(owner.GetHWND(), L"child", UI_WS_POPUP, 0, 0, 0, 10, 10));
  auto* host = static_cast<CWndUI*>(owner.GetPaintManager()->FindControl(L"host")->GetInterface(CWndUI::kInterface));
  ASSERT_NE(host, nullptr);
  // Layout must run before Attach, so the host has a position to place the child at.
  owner.GetPaintManager()->UpdateLayout();
  host->Attach(child.GetHWND());
  const UiRect origin = owner.GetWindowRect();
  // The child is placed at the host's rectangle moved by the owner window's origin. For example,
  // an owner at (100, 100) and a host whose top is 50 put the child's top at 150.
  EXPECT_EQ(child.GetWindowRect(), host->GetPos().Offset(origin.left, origin.top));
  EXPECT_TRUE(child.IsWindowVisible());
  // Hiding the host control also hides the attached child window.
  host->SetVisible(false);
  EXPECT_FALSE(child.IsWindowVisible());
  // The host is detached before the child is closed, so it no longer holds the child's handle. The
  // owner is closed last.
  host->Detach();
  child.Close();
  owner.Close();
}

}  // namespace
}  // namespace lumvey::panels::testing
