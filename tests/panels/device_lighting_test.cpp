// The keyboard page's lighting side without a window: the panel built from its layout, a
// keyboard device with a profile of its own (no keyboard plugged in, so the settings block is
// built but not sent), and one change at a time as the window routes it.
#include <stdlib.h>

#include "devices/keyboard_device.h"
#include "panels/device_lighting.h"
#include "tests/common/temp_folder.h"
#include "tests/panels/panel_test_support.h"
#include "ui/option.h"
#include "ui/slider.h"

namespace lumvey::panels {
namespace {

using ui::CControlUI;

class KeyboardLightingTest : public testing::SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    ASSERT_FALSE(data_.Path().empty());
    setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
    setenv("LUMVEY_DEFAULT_DATA", LUMVEY_SOURCE_DIR "/DefaultData", 1);
    panel_ = dynamic_cast<CLightControlUI*>(Show(L"XML/CustomControlXML/LightControl.xml", {768, 170}));
    ASSERT_NE(panel_, nullptr);
    kb_.SetProfileId(L"lighting-under-test");
    kb_.LoadProfile();
    kb_.LoadNameLists();
    kb_.SetLightingActive(false);  // no preview to push
    lighting_.SetPanel(panel_);
    lighting_.Show();
  }
  void TearDown() override {
    kb_.Shutdown();
    unsetenv("XDG_DATA_HOME");
    unsetenv("LUMVEY_DEFAULT_DATA");
    SkinFixture::TearDown();
  }

  // What the window does with a notification of `type` from `name`.
  bool Route(const wchar_t* type, const wchar_t* name) {
    const auto route = RouteNotification(type, name);
    if (!route) return false;
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = Find(name);
    return lighting_.HandleRoute(*route, msg);
  }
  void Type(const wchar_t* edit, const wchar_t* text) {
    Find(edit)->SetText(text);
    ASSERT_TRUE(Route(L"killfocus", edit));
  }
  void ChooseMode(int mode) {
    ASSERT_TRUE(Find<ui::CComboUI>(L"light_combo_modeSelect")->SelectItem(mode, false, false));
    ASSERT_TRUE(Route(L"itemselect", L"light_combo_modeSelect"));
  }
  profiles::LightInfoRecord Stored() { return kb_.Profile().GetLightInfo(); }

  test::TempFolder data_;
  devices::COssiranKeyboardDevice kb_;
  DeviceLighting lighting_{kb_};
  CLightControlUI* panel_ = nullptr;
};

TEST_F(KeyboardLightingTest, EachControlWritesItsFieldAndEndsSynchronisation) {
  ChooseMode(6);
  EXPECT_EQ(kb_.GetLightSettings().SelectItem, 6);
  EXPECT_EQ(Stored().SelectItem, 6);
  EXPECT_EQ(kb_.SettingsMirror()[1], kb_.LightModes().codes[6]);  // the block carries the mode's code

  kb_.SetLightSync(true);
  Find<ui::CProgressUI>(L"deng_light_slider")->SetValue(1);
  ASSERT_TRUE(Route(L"valuechanged", L"deng_light_slider"));
  EXPECT_EQ(Stored().Light, 1);
  EXPECT_FALSE(kb_.LightSync()) << "a direct change ends synchronisation";

  ChooseMode(1);  // the wave has a speed and a direction
  Find<ui::CProgressUI>(L"deng_speed_slider")->SetValue(3);
  ASSERT_TRUE(Route(L"valuechanged", L"deng_speed_slider"));
  EXPECT_EQ(Stored().Speed, 3);
  EXPECT_EQ(kb_.SettingsMirror()[3], 4 - 3);

  Find<ui::COptionUI>(L"deng_FXL_check")->Selected(true, false);
  ASSERT_TRUE(Route(L"selectchanged", L"deng_FXL_check"));
  EXPECT_EQ(Stored().Fx, 1);
  ASSERT_TRUE(Route(L"selectchanged", L"deng_FXR_check"));  // the one that lost the selection
  EXPECT_EQ(Stored().Fx, 1);
}

TEST_F(KeyboardLightingTest, ColoursFromEditsSwatchesAndThePaletteEndSevenColour) {
  ChooseMode(6);
  auto light = kb_.GetLightSettings();
  light.MultiColor = 1;
  kb_.SetLightSettings(light);
  Type(L"deng_edit_G", L"300");
  EXPECT_EQ(Stored().Green, 255);
  EXPECT_EQ(Stored().MultiColor, 0);
  EXPECT_EQ(Find(L"deng_edit_G")->GetText(), L"255");
  Type(L"deng_edit_R", L"x1");
  EXPECT_EQ(Stored().Red, 0);
  EXPECT_EQ(Find(L"deng_edit_R")->GetText(), L"0");

  ASSERT_TRUE(Route(L"click", L"color_option_0"));  // red
  EXPECT_EQ(Stored().Red, 255);
  EXPECT_EQ(Stored().Green, 0);
  EXPECT_EQ(Find(L"deng_edit_R")->GetText(), L"255");

  Find<ui::COptionUI>(L"deng_7color_check")->Selected(true, false);
  ASSERT_TRUE(Route(L"selectchanged", L"deng_7color_check"));
  EXPECT_EQ(Stored().MultiColor, 1);
  Find<ui::CColorPaletteUI>(L"deng_Color_Pallet")->SetSelectColor(0xFF0000FF);
  ASSERT_TRUE(Route(L"colorchanged", L"deng_Color_Pallet"));
  EXPECT_EQ(Stored().MultiColor, 0);
  EXPECT_EQ(Stored().Blue, 255);
  EXPECT_FALSE(panel_->SevenColour());
}

TEST_F(KeyboardLightingTest, PickedKeysAreStoredOnlyWhileACustomGroupIsSelected) {
  ChooseMode(20);
  Type(L"deng_edit_R", L"40");
  ASSERT_TRUE(Find<ui::CComboUI>(L"light_combo_custommodeSelect")->SelectItem(1, false, false));
  ASSERT_TRUE(Route(L"itemselect", L"light_combo_custommodeSelect"));
  const int first[] = {3};
  lighting_.OnKeysSelected(first);
  EXPECT_EQ(kb_.Profile().GetCustomLightColors(1, 170)[3].Red, 40);

  // No group selected in the panel: the key shows the colour, nothing is stored.
  ASSERT_TRUE(Find<ui::CComboUI>(L"light_combo_custommodeSelect")->SelectItem(-1, false, false));
  const uint8_t storedRed = kb_.Profile().GetCustomLightColors(1, 170)[4].Red;
  ASSERT_NE(storedRed, 40);
  const int second[] = {4};
  lighting_.OnKeysSelected(second);
  EXPECT_EQ(kb_.Lighting().CustomColour(4).r, 40);
  EXPECT_EQ(kb_.Profile().GetCustomLightColors(1, 170)[4].Red, storedRed);
}

TEST_F(KeyboardLightingTest, CustomGroupsListTwoAndTheAudioColours) {
  ChooseMode(20);
  ASSERT_TRUE(Find<ui::CComboUI>(L"light_combo_custommodeSelect")->SelectItem(2, false, false));
  ASSERT_TRUE(Route(L"itemselect", L"light_combo_custommodeSelect"));
  EXPECT_EQ(Stored().CustomGroup, 2);
  EXPECT_EQ(kb_.Profile().GetCustomLightGroup(), 2);
  ASSERT_TRUE(Route(L"click", L"custom_off_color_btn"));
  EXPECT_EQ(kb_.CustomColourChoice(), 0);
  ASSERT_TRUE(Route(L"click", L"custom_bright_color_btn"));
  EXPECT_EQ(kb_.CustomColourChoice(), 1);

  ChooseMode(17);
  ASSERT_TRUE(Find<ui::CComboUI>(L"light_combo_ZZCCmodeSelect")->SelectItem(3, false, false));
  ASSERT_TRUE(Route(L"itemselect", L"light_combo_ZZCCmodeSelect"));
  EXPECT_EQ(Stored().ZZCCLedMode, 3);
  EXPECT_EQ(kb_.SettingsMirror()[18], 3);

  ChooseMode(29);
  // The background is the colour being edited: an edit writes it, "Background off" clears it.
  Find<ui::COptionUI>(L"audio_BkColor_check")->Selected(true, false);
  ASSERT_TRUE(Route(L"selectchanged", L"audio_BkColor_check"));
  Type(L"deng_audioedit_B", L"77");
  EXPECT_EQ(kb_.Profile().GetAudioLightInfo().BkColorB, 77);
  ASSERT_TRUE(Route(L"click", L"Close_bkColor_btn"));
  EXPECT_EQ(kb_.Profile().GetAudioLightInfo().BkColorB, 0);
  // The bar colour: a swatch writes it and ends its seven colours.
  Find<ui::COptionUI>(L"audio_FgColor_check")->Selected(true, false);
  ASSERT_TRUE(Route(L"selectchanged", L"audio_FgColor_check"));
  ASSERT_TRUE(Route(L"click", L"audiocolor_option_3"));  // green
  const auto audio = kb_.Profile().GetAudioLightInfo();
  EXPECT_EQ(audio.FgColorG, 255);
  EXPECT_EQ(audio.SevenColorFlags, 0);
  ASSERT_TRUE(Find<ui::CComboUI>(L"light_combo_audiomodeSelect")->SelectItem(3, false, false));
  ASSERT_TRUE(Route(L"itemselect", L"light_combo_audiomodeSelect"));
  EXPECT_EQ(kb_.Profile().GetAudioLightInfo().AudioMode, 3);
  EXPECT_FALSE(Find(L"deng_audioedit_R")->IsEnabled());
}

}  // namespace
}  // namespace lumvey::panels
