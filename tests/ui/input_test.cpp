// Driving real controls as a user would: clicks, option groups, slider drags, combo
// choices, typing into an edit and leaving it, and the notifications each one sends.
#include "ui_test_support.h"

namespace lumvey::ui::testing {
namespace {

using Seen = std::vector<std::wstring>;

class InputTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Build(L"XML_PANEL", {400, 300});
    notes.all.clear();
  }
};

TEST_F(InputTest, ClickSendsClickFromTheButtonOnlyWhenReleasedOverIt) {
  Click(L"closebtn");
  EXPECT_EQ(notes.Seen(), (Seen{L"click:closebtn"}));

  // Pressed, dragged off and released elsewhere: no click, and the press does not leak
  // to the control under the release.
  notes.all.clear();
  UiPoint on = Center(Find(L"closebtn"));
  Mouse(InputType::kButtonDown, on);
  Mouse(InputType::kMouseMove, Center(Find(L"minbtn")));
  Mouse(InputType::kButtonUp, Center(Find(L"minbtn")));
  EXPECT_EQ(notes.Seen(), Seen{});

  // A disabled button says nothing.
  Find(L"minbtn")->SetEnabled(false);
  Click(L"minbtn");
  EXPECT_EQ(notes.Seen(), Seen{});

  // Return on the focused button clicks it.
  Find(L"closebtn")->SetFocus();
  Key(kKeyReturn);
  EXPECT_EQ(notes.Seen(), (Seen{L"click:closebtn"}));
}

TEST_F(InputTest, OptionsOfAGroupAreExclusive) {
  auto* a = Find<COptionUI>(L"mode_option_0");
  auto* b = Find<COptionUI>(L"mode_option_1");
  auto* c = Find<COptionUI>(L"mode_option_2");
  ASSERT_TRUE(a->IsSelected());

  Click(L"mode_option_1");
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  EXPECT_EQ(notes.Seen(), (Seen{L"click:mode_option_1", L"selectchanged:mode_option_0",
                               L"selectchanged:mode_option_1"}));

  // Clicking the selected option of a group keeps it selected and changes nothing.
  notes.all.clear();
  Click(L"mode_option_1");
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(notes.Seen(), (Seen{L"click:mode_option_1"}));

  // Selecting from code without events: no notification, still exclusive.
  c->Selected(true, false);
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(notes.Seen(), (Seen{L"click:mode_option_1"}));

  // An option without a group toggles like a check box.
  notes.all.clear();
  auto* lock = Find<COptionUI>(L"lock_check");
  Click(L"lock_check");
  Click(L"lock_check");
  EXPECT_FALSE(lock->IsSelected());
  EXPECT_EQ(notes.Seen(), (Seen{L"click:lock_check", L"selectchanged:lock_check",
                               L"click:lock_check", L"selectchanged:lock_check"}));
  EXPECT_TRUE(c->IsSelected());  // other groups untouched
}

TEST_F(InputTest, SliderDragReportsMovesThenOneValueChange) {
  auto* slider = Find<CSliderUI>(L"DPI_slider_0");
  // 100..1000 over 250 pixels with a 10 pixel thumb: 400 puts the thumb at x 220.
  EXPECT_EQ(slider->GetThumbRect(), (UiRect{220, 45, 230, 65}));

  Mouse(InputType::kMouseMove, {225, 55});
  Mouse(InputType::kButtonDown, {225, 55});
  Mouse(InputType::kMouseMove, {305, 55});  // 160 of 240 pixels: 700 after the step
  Mouse(InputType::kMouseMove, {306, 55});  // same value: nothing to report
  Mouse(InputType::kMouseMove, {500, 90});  // far off: clamped to the maximum
  Mouse(InputType::kButtonUp, {500, 90});

  ASSERT_EQ(notes.Seen(), (Seen{L"movevaluechanged:DPI_slider_0", L"movevaluechanged:DPI_slider_0",
                               L"valuechanged:DPI_slider_0"}));
  std::vector<int> moves;
  for (const Recorded& r : notes.all) {
    if (r.type == L"movevaluechanged") moves.push_back(r.value);
  }
  EXPECT_EQ(moves, (std::vector<int>{700, 1000}));
  EXPECT_EQ(slider->GetValue(), 1000);

  // A click on the track jumps there; a press and release without change reports nothing.
  notes.all.clear();
  Click(UiPoint{145, 55});
  EXPECT_EQ(slider->GetValue(), 100);
  EXPECT_EQ(notes.Seen().back(), L"valuechanged:DPI_slider_0");
  notes.all.clear();
  UiRect thumb = slider->GetThumbRect();
  Click(UiPoint{(thumb.left + thumb.right) / 2, 55});
  EXPECT_EQ(notes.Seen(), Seen{});

  // Keys step the value while the slider has the focus.
  ASSERT_EQ(pm.GetFocus(), slider);
  Key(kKeyRight);
  EXPECT_EQ(slider->GetValue(), 200);
  EXPECT_EQ(notes.Seen(), (Seen{L"valuechanged:DPI_slider_0"}));
}

TEST_F(InputTest, ComboChoiceSendsItemSelectFromTheCombo) {
  auto* combo = Find<CComboUI>(L"polling_combo");
  EXPECT_EQ(combo->GetCurSel(), -1);
  Click(L"polling_combo");
  ASSERT_TRUE(combo->IsDropped());
  // The list opens under the combo, over the controls below it.
  EXPECT_EQ(combo->GetPopupRect(), (UiRect{140, 121, 390, 193}));
  EXPECT_EQ(pm.FindControl(UiPoint{265, 157}), combo->GetItemAt(1));

  Click(UiPoint{265, 157});
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetText(), L"500 Hz");
  ASSERT_EQ(notes.Seen(), (Seen{L"itemselect:polling_combo"}));
  const Recorded& select = notes.all[std::find_if(notes.all.begin(), notes.all.end(),
                                                  [](const Recorded& r) { return r.type == L"itemselect"; }) -
                                     notes.all.begin()];
  EXPECT_EQ(select.wParam, 1u);
  EXPECT_EQ(select.lParam, -1);

  // Opening and clicking outside closes the list without a choice; the click outside is
  // not delivered to what lies under it.
  notes.all.clear();
  Click(L"polling_combo");
  Click(L"filler");
  Click(L"mode_option_2");  // first click closes the list if it was still open
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 1);

  // Picking the selected item again closes the list and reports nothing.
  notes.all.clear();
  Click(L"polling_combo");
  Click(UiPoint{265, 157});
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(notes.Seen(), Seen{});

  // Down arrow on the focused combo selects the next item.
  Key(kKeyDown);
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(notes.Seen(), (Seen{L"itemselect:polling_combo"}));
}

TEST_F(InputTest, EditTakesTypedDigitsAndReportsLeavingTheField) {
  auto* edit = Find<CEditUI>(L"DPI_edit_0");
  Click(L"DPI_edit_0");
  EXPECT_EQ(pm.GetFocus(), edit);
  Type(L"12a3");    // number-only: the letter is refused
  Type(L"4567");    // at most five characters
  EXPECT_EQ(edit->GetText(), L"12345");
  Key(kKeyBack);
  EXPECT_EQ(edit->GetText(), L"1234");

  notes.all.clear();
  Click(L"minbtn");
  // The edit is told first, then the button's click.
  std::vector<std::wstring> seen = notes.Seen({L"setfocus"});
  ASSERT_EQ(seen, (Seen{L"killfocus:DPI_edit_0", L"click:minbtn"}));
  EXPECT_NE(pm.GetFocus(), edit);

  // Leaving the window ends editing too.
  Click(L"DPI_edit_0");
  notes.all.clear();
  InputEvent out;
  out.type = InputType::kFocusOut;
  pm.HandleInput(out);
  EXPECT_EQ(notes.Seen({}), (Seen{L"killfocus:DPI_edit_0"}));
}

TEST_F(InputTest, TabMovesTheFocusThroughTheControlsThatTakeIt) {
  Find(L"DPI_edit_0")->SetFocus();
  Key(kKeyTab);
  EXPECT_EQ(pm.GetFocus(), Find(L"polling_combo"));
  Key(kKeyTab);
  EXPECT_EQ(pm.GetFocus(), Find(L"float_btn"));
  Key(kKeyTab);  // wraps to the first
  EXPECT_EQ(pm.GetFocus(), Find(L"minbtn"));
}

}  // namespace
}  // namespace lumvey::ui::testing
