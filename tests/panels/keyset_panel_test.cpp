// The key assignment panel built from its real layout: every control the code looks up is
// there with its type, the keyboard hides the DPI and gun key functions, a record moves in
// and out of the controls, and the buttons, run modes and captured keys behave.
#include "panels/keyset_control.h"
#include "panel_test_support.h"

namespace lumvey::panels::testing {
namespace {

using keyset::KeyRecord;

class KeySetPanelTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    CControlUI* root = Show(kKeySetControlLayout, {760, 300});
    ASSERT_NE(root, nullptr);
    panel = static_cast<CKeySetControlUI*>(root->GetInterface(CKeySetControlUI::kInterface));
    ASSERT_NE(panel, nullptr);
    panel->SetDeviceKind(CKeySetControlUI::kKeyboard);
    panel->FillMacroList({L"Burst", L"Greeting"});
  }
  CComboUI* Combo(const wchar_t* name) { return Find<CComboUI>(name); }
  bool Visible(const wchar_t* name) { return Find(name)->IsVisible(); }

  CKeySetControlUI* panel = nullptr;
  static constexpr KeyRecord kDefault{12, 0x20, 0, 0x04, 0};
};

TEST_F(KeySetPanelTest, EveryControlTheCodeLooksUpExistsWithItsType) {
  const std::pair<const wchar_t*, const wchar_t*> controls[] = {
      {L"keyset_layout", L"Container"}, {L"keyset_function_combo", L"Combo"},
      {L"key_butt_keydefalut", L"Button"}, {L"key_butt_keysave", L"Button"},
      {L"key_butt_keycancel", L"Button"}, {L"key_butt_prosave", L"Button"},
      {L"function_switch_tablayout", L"TabLayout"}, {L"keyset_mousekey_combo", L"Combo"},
      {L"keyset_mouseswing_combo", L"Combo"}, {L"keyset_mouseswing_num_edit", L"Edit"},
      {L"keyset_mouseswing_delay_edit", L"Edit"}, {L"keyset_mouseswing_speed_edit", L"Edit"},
      {L"keyset_mousewheel_combo", L"Combo"}, {L"keyset_mousewheel_num_edit", L"Edit"},
      {L"keyset_mousewheel_delay_edit", L"Edit"}, {L"keyset_mousewheel_speed_edit", L"Edit"},
      {L"keyset_mousedpi_combo", L"Combo"}, {L"keyset_mousefire_interval_edit", L"Edit"},
      {L"keyset_mousefire_num_edit", L"Edit"}, {L"keyset_keyboard_text_edit", L"Edit"},
      {L"keyset_media_combo", L"Combo"}, {L"keyset_system_combo", L"Combo"},
      {L"keyset_macro_combo", L"Combo"}, {L"keyset_macro_over_combo", L"Combo"},
      {L"keyset_macro_cycle_layout", L"Container"}, {L"keyset_macro_cycle_edit", L"Edit"},
      {L"keyset_gunkey_combo", L"Combo"}, {L"keyset_combokey_combo", L"Combo"},
      {L"key_ComBox_check_0", L"Option"}, {L"key_ComBox_check_4", L"Option"},
      {L"text_test", L"Label"},
  };
  for (const auto& [name, iface] : controls) {
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << Narrow(name);
    EXPECT_NE(c->GetInterface(iface), nullptr) << Narrow(name) << " is not a " << Narrow(iface);
  }
  // The combos have one item per row of their tables; function items carry their page.
  EXPECT_EQ(Combo(L"keyset_media_combo")->GetCount(), 18);
  EXPECT_EQ(Combo(L"keyset_combokey_combo")->GetCount(), 11);
  EXPECT_EQ(Combo(L"keyset_mousekey_combo")->GetCount(), 5);
  EXPECT_EQ(Combo(L"keyset_macro_over_combo")->GetCount(), 5);
  CComboUI* functions = Combo(L"keyset_function_combo");
  ASSERT_EQ(functions->GetCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(functions->GetItemAt(i)->GetUserData(), std::to_wstring(i));
  EXPECT_EQ(Find<COptionUI>(L"key_ComBox_check_2")->GetGroup(), L"kb_keyset_modifier");
}

TEST_F(KeySetPanelTest, TheKeyboardHidesTheDpiAndGunKeyFunctions) {
  CComboUI* functions = Combo(L"keyset_function_combo");
  for (int i = 0; i < functions->GetCount(); ++i) {
    EXPECT_EQ(functions->GetItemAt(i)->IsOwnVisible(), i != 4 && i != 10) << i;
  }
  // A DPI record on a keyboard has no function item to show it.
  panel->EditKey(12, {12, 0x13, 1, 0, 0}, kDefault);
  EXPECT_FALSE(Visible(L"keyset_layout"));
  panel->SetDeviceKind(CKeySetControlUI::kMouse);
  EXPECT_TRUE(functions->GetItemAt(4)->IsOwnVisible());
  panel->EditKey(12, {12, 0x13, 1, 0, 0}, kDefault);
  EXPECT_TRUE(Visible(L"keyset_layout"));
  EXPECT_EQ(Combo(L"keyset_mousedpi_combo")->GetCurSel(), 0);
}

TEST_F(KeySetPanelTest, ARecordShowsInTheControlsAndBuildsBackUnchanged) {
  struct Case {
    KeyRecord record;
    int page;
  } const cases[] = {
      {{12, 0x30, 0xE9, 0x00, 9}, 7},  // volume up
      {{12, 0x20, 0x02, 0x14, 9}, 6},  // Shift + Q
      {{12, 0x12, 0x21, 0xFD, 9}, 3},  // wheel 3 the other way
      {{12, 0x71, 1, 6, 9}, 9},        // macro 1 six times
      {{12, 0x20, 0x10, 0x06, 9}, 11}, // right Ctrl + C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    panel->EditKey(12, c.record, kDefault);
    EXPECT_TRUE(Visible(L"keyset_layout"));
    EXPECT_EQ(Find<CTabLayoutUI>(L"function_switch_tablayout")->GetCurSel(), c.page);
    EXPECT_EQ(panel->BuildRecord(), c.record);
  }
  EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetText(), L"");  // not the keyboard-key page's last text
  panel->EditKey(12, {12, 0x20, 0x02, 0x14, 0}, kDefault);
  EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetText(), L"Q");
  EXPECT_TRUE(Find<COptionUI>(L"key_ComBox_check_2")->IsSelected());
  EXPECT_TRUE(Visible(L"keyset_macro_cycle_layout") == false);
  // An unknown type hides the function area.
  panel->EditKey(12, {12, 0x66, 0, 0, 0}, kDefault);
  EXPECT_FALSE(Visible(L"keyset_layout"));
}

TEST_F(KeySetPanelTest, DefaultCancelAndTheButtons) {
  panel->EditKey(12, {12, 0x40, 2, 0, 0}, kDefault);
  panel->ShowDefault();
  EXPECT_EQ(Combo(L"keyset_function_combo")->GetCurSel(), 0);
  EXPECT_TRUE(Find(L"key_butt_keysave")->IsEnabled());
  EXPECT_TRUE(Find(L"key_butt_prosave")->IsEnabled());
  EXPECT_EQ(panel->BuildRecord(), kDefault);
  panel->EditKey(12, {12, 0x40, 2, 0, 0}, kDefault);
  Combo(L"keyset_system_combo")->SelectItem(2, false, false);
  panel->ShowCurrent();
  EXPECT_EQ(Combo(L"keyset_system_combo")->GetCurSel(), 1);
  EXPECT_FALSE(Find(L"key_butt_keycancel")->IsEnabled());
}

TEST_F(KeySetPanelTest, FunctionRunModeAndCapturedKeys) {
  panel->EditKey(12, {12, 0x20, 0x01, 0x14, 0}, kDefault);  // Ctrl + Q
  // Choosing the keyboard-key page again starts it empty.
  Combo(L"keyset_function_combo")->SelectItem(6, false, false);
  panel->OnFunctionChosen();
  EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetText(), L"");
  EXPECT_FALSE(Find<COptionUI>(L"key_ComBox_check_1")->IsSelected());
  // Right Shift selects Shift, then A is the key: Shift + A, built but not applied yet.
  EXPECT_TRUE(panel->TakeCapturedKey(0x36, false));
  EXPECT_TRUE(Find<COptionUI>(L"key_ComBox_check_2")->IsSelected());
  EXPECT_TRUE(panel->TakeCapturedKey(0x1E, false));
  EXPECT_EQ(Find(L"keyset_keyboard_text_edit")->GetText(), L"A");
  EXPECT_EQ(panel->CurrentRecord(), (KeyRecord{12, 0x20, 0x02, 0x04, 0}));
  EXPECT_FALSE(panel->TakeCapturedKey(0x20, true));  // volume mute is ignored
  panel->OnModifierChosen(4);
  EXPECT_EQ(panel->BuildRecord(), (KeyRecord{12, 0x20, 0x08, 0x04, 0}));

  Combo(L"keyset_function_combo")->SelectItem(9, false, false);
  panel->OnFunctionChosen();
  Combo(L"keyset_macro_over_combo")->SelectItem(4, false, false);
  panel->OnRunModeChosen();
  EXPECT_TRUE(Visible(L"keyset_macro_cycle_layout"));
  Combo(L"keyset_macro_over_combo")->SelectItem(1, false, false);
  panel->OnRunModeChosen();
  EXPECT_FALSE(Visible(L"keyset_macro_cycle_layout"));
  Combo(L"keyset_macro_combo")->SelectItem(1, false, false);
  EXPECT_EQ(panel->BuildRecord(), (KeyRecord{12, 0x70, 1, 1, 0}));
  // A new macro list selects nothing.
  panel->FillMacroList({L"Only"});
  EXPECT_EQ(Combo(L"keyset_macro_combo")->GetCurSel(), -1);
  EXPECT_EQ(Combo(L"keyset_macro_combo")->GetCount(), 1);
}

}  // namespace
}  // namespace lumvey::panels::testing
