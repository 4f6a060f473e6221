// Drag selection over the real on-screen keyboard: a drag selects exactly the key buttons
// its rectangle touches (and unselects the rest), one touching none clears them all, and a
// click without a drag changes nothing.
#include <set>

#include "panel_test_support.h"
#include "panels/widgets/device_key_button.h"
#include "panels/widgets/select_panel.h"

namespace lumvey::panels::testing {
namespace {

class SelectPanelTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    Show(L"XML\\DeviceXml\\keyboarddevice.xml", {800, 475});
    panel = Find<CSelectPanelUI>(L"keyboard_device_key_light");
    ASSERT_NE(panel, nullptr);
  }

  CDeviceKeyButtonUI* Key(const CDuiString& name) { return AsDeviceKeyButton(pm.FindControl(name)); }

  std::set<CDuiString> Selected() {
    std::set<CDuiString> names;
    for (int i = 0; i < panel->GetCount(); ++i) {
      if (auto* key = AsDeviceKeyButton(panel->GetItemAt(i)); key && key->IsSelected()) {
        names.insert(key->GetName());
      }
    }
    return names;
  }

  // The panel itself (no key) is under `p`: that is where drags start.
  void ExpectFreeSpot(UiPoint p) { ASSERT_EQ(pm.FindControl(p), panel) << "(" << p.x << ", " << p.y << ")"; }

  CSelectPanelUI* panel = nullptr;
};

TEST_F(SelectPanelTest, ADragSelectsExactlyTheKeysItTouches) {
  // From the gap between M3 and Caps Lock to the middle of D, along the home row.
  const UiRect m3 = Key(L"light_122")->GetPos();
  const UiRect caps = Key(L"light_63")->GetPos();
  const UiPoint from{(m3.right + caps.left) / 2, Center(Key(L"key_63")).y};
  ExpectFreeSpot(from);
  Drag(from, Center(Key(L"key_66")));

  EXPECT_EQ(Selected(), (std::set<CDuiString>{L"key_63", L"light_63", L"key_64", L"light_64", L"key_65",
                                              L"light_65", L"key_66", L"light_66"}));
  EXPECT_EQ(notices.Count(kClickSelectEnd), 1);
  EXPECT_FALSE(panel->IsDragging());

  // A second drag replaces the selection: only F1 and F2 (the second drag starts above F1).
  const UiRect f1 = Key(L"key_1")->GetPos();
  const UiPoint above{f1.left + 2, panel->GetPos().top + 3};
  ExpectFreeSpot(above);
  Drag(above, Center(Key(L"key_2")));
  EXPECT_EQ(Selected(), (std::set<CDuiString>{L"key_1", L"light_1", L"key_2", L"light_2"}));
  EXPECT_EQ(notices.Count(kClickSelectEnd), 2);
}

TEST_F(SelectPanelTest, ADragOverTheWholeKeyboardSelectsEveryKeyShownAndNoHiddenOne) {
  const UiRect r = panel->GetPos();
  Drag({r.left + 2, r.top + 2}, {r.right - 3, r.bottom - 3});
  int shown = 0;
  for (int i = 0; i < panel->GetCount(); ++i) {
    auto* key = AsDeviceKeyButton(panel->GetItemAt(i));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->IsSelected(), key->IsVisible()) << Narrow(key->GetName());
    shown += key->IsVisible();
  }
  EXPECT_EQ(shown, 2 * 111);  // the ten keys of other layouts and the unnamed key start hidden
}

TEST_F(SelectPanelTest, ADragTouchingNoKeyClearsTheSelection) {
  const UiRect r = panel->GetPos();
  Drag({r.left + 2, r.top + 2}, {r.right - 3, r.bottom - 3});
  ASSERT_FALSE(Selected().empty());

  // The empty block between Page Down and the Up arrow.
  const UiRect pgdn = Key(L"light_58")->GetPos();
  const UiRect up = Key(L"light_96")->GetPos();
  const UiPoint from{pgdn.left + 2, pgdn.bottom + 3};
  const UiPoint to{pgdn.right - 2, up.top - 3};
  ExpectFreeSpot(from);
  ExpectFreeSpot(to);
  Drag(from, to);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(notices.Count(kClickSelectEnd), 2);
}

TEST_F(SelectPanelTest, AClickWithoutADragChangesNothing) {
  Key(L"key_44")->SetSelected(true);
  const UiPoint spot{panel->GetPos().left + 4, panel->GetPos().top + 4};
  ExpectFreeSpot(spot);
  // A hand is never quite still: a pixel of movement is still a click.
  Mouse(InputType::kMouseMove, spot);
  Mouse(InputType::kButtonDown, spot);
  Mouse(InputType::kMouseMove, {spot.x + 1, spot.y + 1});
  Mouse(InputType::kButtonUp, {spot.x + 1, spot.y + 1});
  EXPECT_EQ(Selected(), (std::set<CDuiString>{L"key_44"}));
  EXPECT_EQ(notices.Count(kClickSelectEnd), 0);

  // A click on a key is the key's own click, not a selection.
  Drag(Center(Key(L"key_45")), Center(Key(L"key_45")));
  EXPECT_EQ(Selected(), (std::set<CDuiString>{L"key_44"}));
  EXPECT_EQ(notices.Count(notify::kClick), 1);
  EXPECT_EQ(notices.all.back().sender, L"key_45");
}

TEST_F(SelectPanelTest, TheRectangleIsDrawnWhileDraggingOnly) {
  const UiPoint from{panel->GetPos().left + 4, panel->GetPos().top + 4};
  Mouse(InputType::kMouseMove, from);
  Mouse(InputType::kButtonDown, from);
  Mouse(InputType::kMouseMove, {from.x + 40, from.y + 30});
  ASSERT_TRUE(panel->IsDragging());
  EXPECT_EQ(panel->GetSelectRect(), (UiRect{from.x, from.y, from.x + 40, from.y + 30}));
  auto drawn = [&] {
    CRecordingRenderTarget rt = Paint();
    for (const DrawCall& c : rt.Calls()) {
      if (c.kind == DrawCall::Kind::kBorder && c.rect == panel->GetSelectRect()) return true;
    }
    return false;
  };
  EXPECT_TRUE(drawn());
  Mouse(InputType::kButtonUp, {from.x + 40, from.y + 30});
  EXPECT_FALSE(drawn());
}

}  // namespace
}  // namespace lumvey::panels::testing
