// Layout of real trees from XML: positions follow padding, inset, fixed and stretching
// sizes, floats, tiles, tab pages and scrolling; hit-testing finds what is on top.
#include "ui_test_support.h"

namespace lumvey::ui::testing {
namespace {

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, PanelControlsGetTheirRectangles) {
  Build(L"XML_PANEL", {400, 300});
  const std::pair<const wchar_t*, UiRect> expected[] = {
      {L"root", {0, 0, 400, 300}},
      {L"title_bar", {10, 10, 390, 40}},
      {L"title_label", {10, 10, 322, 40}},       // stretches over what the buttons leave
      {L"minbtn", {326, 10, 356, 40}},
      {L"closebtn", {360, 10, 390, 40}},
      {L"body", {10, 45, 390, 290}},             // the floating button takes no room
      {L"left_panel", {10, 45, 130, 290}},
      {L"right_panel", {140, 45, 390, 290}},
      {L"mode_option_0", {10, 45, 130, 69}},
      {L"mode_option_1", {10, 73, 130, 97}},
      {L"lock_check", {10, 129, 130, 153}},
      {L"DPI_slider_0", {140, 45, 390, 65}},
      {L"DPI_edit_0", {140, 69, 390, 93}},
      {L"polling_combo", {140, 97, 390, 121}},
      {L"filler", {140, 125, 390, 290}},
      {L"float_btn", {300, 250, 380, 280}},      // "pos" is relative to its parent
  };
  for (const auto& [name, rect] : expected) {
    EXPECT_EQ(Find(name)->GetPos(), rect) << std::string(name, name + wcslen(name));
  }
  EXPECT_EQ(pm.GetInitSize(), (UiSize{400, 300}));
  EXPECT_EQ(pm.GetCaptionRect(), (UiRect{0, 0, 0, 30}));
}

TEST_F(LayoutTest, HidingAControlGivesItsRoomToTheStretchingOnes) {
  Build(L"XML_PANEL", {400, 300});
  Find(L"minbtn")->SetVisible(false);
  pm.UpdateLayout();
  EXPECT_EQ(Find(L"title_label")->GetPos(), (UiRect{10, 10, 356, 40}));
  EXPECT_EQ(Find(L"closebtn")->GetPos(), (UiRect{360, 10, 390, 40}));

  // Resizing the window lays out again.
  pm.SetClientSize({500, 300});
  pm.UpdateLayout();
  EXPECT_EQ(Find(L"closebtn")->GetPos(), (UiRect{460, 10, 490, 40}));
}

TEST_F(LayoutTest, MinimumAndMaximumBoundStretchingChildren) {
  auto* row = new CHorizontalLayoutUI;
  auto* a = new CControlUI;
  auto* b = new CControlUI;
  auto* c = new CControlUI;
  a->SetMaxWidth(50);   // would get 100
  c->SetMinWidth(150);  // would get 100
  row->Add(a);
  row->Add(b);
  row->Add(c);
  pm.AttachDialog(row);
  pm.SetClientSize({300, 20});
  pm.UpdateLayout();
  EXPECT_EQ(a->GetPos(), (UiRect{0, 0, 50, 20}));
  EXPECT_EQ(b->GetPos(), (UiRect{50, 0, 150, 20}));
  EXPECT_EQ(c->GetPos(), (UiRect{150, 0, 300, 20}));
}

TEST_F(LayoutTest, TilesFillRowsAndTabsShowOnePage) {
  Build(L"tile_tab.xml", {310, 200});
  // Three columns of (310 - 2 * 5) / 3 = 100 pixels; the fourth tile starts a new row.
  EXPECT_EQ(Find(L"t0")->GetPos(), (UiRect{0, 0, 100, 30}));
  EXPECT_EQ(Find(L"t2")->GetPos(), (UiRect{210, 0, 310, 30}));
  EXPECT_EQ(Find(L"t3")->GetPos(), (UiRect{0, 35, 100, 65}));

  auto* pages = Find<CTabLayoutUI>(L"pages");
  EXPECT_EQ(pages->GetCurSel(), 1);  // "selectedid" read before the pages existed
  EXPECT_FALSE(Find(L"page_0")->IsVisible());
  EXPECT_TRUE(Find(L"page_1")->IsVisible());
  EXPECT_EQ(pm.FindControl(Center(pages)), Find(L"page_1"));

  // An option bound to the tab shows its page when selected.
  Click(L"page_option_2");
  EXPECT_EQ(pages->GetCurSel(), 2);
  EXPECT_TRUE(Find(L"page_2")->IsVisible());
  EXPECT_FALSE(Find(L"page_1")->IsVisible());
}

TEST_F(LayoutTest, OverflowingContentScrollsWithTheWheel) {
  Build(L"scroll.xml", {100, 100});
  auto* list = Find<CContainerUI>(L"scroll_root");
  // 200 pixels of rows in 100: a scroll bar of 8 takes its width from the rows.
  EXPECT_EQ(list->GetScrollRange(), (UiSize{0, 100}));
  EXPECT_EQ(Find(L"row_0")->GetPos(), (UiRect{0, 0, 92, 40}));

  InputEvent wheel;
  wheel.type = InputType::kWheel;
  wheel.point = {50, 50};
  wheel.wheelDelta = -120;  // towards the user: content moves up
  pm.HandleInput(wheel);
  EXPECT_EQ(list->GetScrollPos().cy, 30);
  EXPECT_EQ(Find(L"row_0")->GetPos(), (UiRect{0, -30, 92, 10}));
  EXPECT_EQ(pm.FindControl(UiPoint{50, 50}), Find(L"row_2"));

  // The position survives a relayout and stays within range.
  pm.SetClientSize({100, 150});
  pm.UpdateLayout();
  EXPECT_EQ(list->GetScrollRange().cy, 50);
  EXPECT_EQ(list->GetScrollPos().cy, 30);
  for (int i = 0; i < 5; ++i) pm.HandleInput(wheel);
  EXPECT_EQ(list->GetScrollPos().cy, 50);
  EXPECT_EQ(Find(L"row_4")->GetPos().bottom, 150);
}

TEST_F(LayoutTest, HitTestingFindsTheTopmostControlThatTakesTheMouse) {
  Build(L"XML_PANEL", {400, 300});
  const std::pair<UiPoint, const wchar_t*> cases[] = {
      {{375, 25}, L"closebtn"},
      {{20, 50}, L"mode_option_0"},
      {{310, 260}, L"float_btn"},  // the float lies over "filler"
      {{200, 200}, L"filler"},
      {{5, 5}, L"root"},           // the inset belongs to the layout
      {{135, 100}, L"body"},       // the gap between the panels
  };
  for (const auto& [point, name] : cases) {
    CControlUI* hit = pm.FindControl(point);
    ASSERT_NE(hit, nullptr) << point.x << "," << point.y;
    EXPECT_EQ(hit->GetName(), name) << point.x << "," << point.y;
  }
  EXPECT_EQ(pm.FindControl(UiPoint{500, 500}), nullptr);

  // A control that ignores the mouse lets its parent have it; a hidden one is not there.
  Find(L"closebtn")->SetMouseEnabled(false);
  EXPECT_EQ(pm.FindControl(UiPoint{375, 25})->GetName(), L"title_bar");
  Find(L"float_btn")->SetVisible(false);
  pm.UpdateLayout();
  EXPECT_EQ(pm.FindControl(UiPoint{310, 260})->GetName(), L"filler");
}

}  // namespace
}  // namespace lumvey::ui::testing
