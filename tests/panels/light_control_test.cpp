// The lighting panel without a window: its layout tables as tables of cases, the 0..255 rule
// of the colour edits, and the panel built from its skin layout showing, reading back and
// switching its groups.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <set>

#include "panels/light_control.h"
#include "panels/light_layout.h"
#include "panels/notification_routes.h"
#include "profiles/light_data.h"
#include "tests/panels/panel_test_support.h"
#include "ui/color_palette.h"
#include "ui/combo.h"
#include "ui/option.h"
#include "ui/slider.h"

namespace lumvey::panels {
namespace {

using ui::CComboUI;
using ui::CControlUI;
using ui::CProgressUI;
namespace notify = ui::notify;

// Enabled groups as a string "Seven Colour Palette Bright Speed Dir ColourRow", 1/0 each.
std::string Enabled(const LightLayout& l) {
  // Characters are appended in the fixed order of the list, so the case tables compare position by
  // position: for "0001100", index 3 is bright and index 4 is speed, and only those two groups are
  // enabled.
  std::string s;
  for (bool b : {l.seven, l.colour, l.palette, l.bright, l.speed, l.dir, l.colourRow}) s += b ? '1' : '0';
  return s;
}

// One row of the layout table: every mode in modes, for this kind, must give the same enabled
// string and the same sync flag.
struct LayoutCase {
  int kind;
  std::vector<int> modes;
  const char* enabled;  // Seven Colour Palette Bright Speed Dir ColourRow
  bool sync;
};

// Modes that no row names specially, such as 0, 19, 31 and 255 for kind 1 or 10 and 200 for kind
// 2, fall to the last row of their kind and leave only the colour row enabled.
TEST(LightLayoutTable, EnablesTheGroupsEachModeUses) {
  const LayoutCase cases[] = {
      {1, {1, 2, 3, 24, 21}, "1111111", false},
      {1, {4}, "0001100", true},
      {1, {5, 23}, "1111101", true},
      {1, {6}, "1111001", true},
      {1, {7, 8, 9, 10, 13, 14, 15, 22, 25}, "1111101", false},
      {1, {11, 26}, "0001100", false},
      {1, {12}, "0001110", false},
      {1, {16}, "1111001", false},
      {1, {17}, "0001100", false},
      {1, {18}, "0001010", false},
      {1, {20}, "0111001", false},
      {1, {27}, "0001101", false},
      {1, {28}, "0000001", true},
      {1, {29}, "1111011", false},
      {1, {30}, "0001000", false},
      {1, {0, 19, 31, 255}, "0000001", false},
      {2, {0, 5}, "1111111", false},
      {2, {1}, "0001101", true},
      {2, {2, 4, 6}, "1111101", true},
      {2, {3}, "0111001", true},
      {2, {7, 8}, "0001101", false},
      {2, {9}, "0000001", true},
      {2, {10, 200}, "0000001", false},
      {3, {0}, "1111111", false},
      {3, {1}, "0001101", true},
      {3, {2, 4}, "1111101", true},
      {3, {3}, "0111001", true},
      {3, {8}, "0000001", true},
      {3, {5, 6, 7, 9}, "0000001", false},
  };
  // Each case expands to one LightLayoutFor call per mode (and per kind for kind 3), so one row
  // checks several layouts.
  for (const LayoutCase& c : cases) {
    for (int mode : c.modes) {
      // Kinds 4 and 7 (headset) share the mouse pad's table.
      for (int kind : c.kind == 3 ? std::vector<int>{3, 4, 7} : std::vector<int>{c.kind}) {
        // This two-argument form starts from no earlier layout; compare the three-argument form
        // for kind 5 below.
        const LightLayout l = LightLayoutFor(kind, mode);
        EXPECT_EQ(Enabled(l), c.enabled) << "kind " << kind << " mode " << mode;
        EXPECT_EQ(l.sync, c.sync) << "kind " << kind << " mode " << mode;
        // The effect group is expected to be enabled for every kind and mode in the table.
        EXPECT_TRUE(l.effect);
      }
    }
  }
}

// Mode 99 is not special, so it must get the same visible groups as modes 1 and 6: speed shown, no
// extra combo, tab 0.
TEST(LightLayoutTable, KeyboardModesShowTheirOwnGroups) {
  struct Shown {
    int mode;
    bool speedShown, custom, list2, audio;
    int tab;
  };
  // Each special mode brings its own group: 17 sets list2, 20 sets custom, and 29 sets audio and
  // also switches the colour tabs to tab 1.
  const Shown cases[] = {
      {1, true, false, false, false, 0},  {17, false, false, true, false, 0}, {20, false, true, false, false, 0},
      {29, false, false, false, true, 1}, {6, true, false, false, false, 0},  {99, true, false, false, false, 0},
  };
  for (const Shown& c : cases) {
    const LightLayout l = LightLayoutFor(1, c.mode);
    EXPECT_EQ(l.speedShown, c.speedShown) << c.mode;
    EXPECT_EQ(l.custom, c.custom) << c.mode;
    EXPECT_EQ(l.list2, c.list2) << c.mode;
    EXPECT_EQ(l.audio, c.audio) << c.mode;
    EXPECT_EQ(l.tab, c.tab) << c.mode;
  }
}

// Modes 3 and 24 share the clockwise pair, and mode 21 gives the pair of mode 12 in reverse order,
// so the first text is not always the same for a given axis.
TEST(LightLayoutTable, DirectionTextsFollowTheMode) {
  const struct {
    int mode;
    std::wstring_view first, second;
  } cases[] = {
      {1, L"light_set_right_to_left_text", L"light_set_left_to_right_text"},
      {3, L"light_set_clockwise_text", L"light_set_anticlockwise_text"},
      {24, L"light_set_clockwise_text", L"light_set_anticlockwise_text"},
      {12, L"light_set_down_to_up_text", L"light_set_up_to_down_text"},
      {18, L"light_set_outside_to_inside_text", L"light_set_inside_to_outside_text"},
      {21, L"light_set_up_to_down_text", L"light_set_down_to_up_text"},
  };
  for (const auto& c : cases) {
    const LightLayout l = LightLayoutFor(1, c.mode);
    EXPECT_EQ(l.firstDirectionText, c.first) << c.mode;
    EXPECT_EQ(l.secondDirectionText, c.second) << c.mode;
  }
}

// Kind 5 is given an earlier layout with dir off and sync on, and every mode must carry both flags
// over unchanged while it sets the first five groups itself.
TEST(LightLayoutTable, KindFiveKeepsDirectionAndSynchronisation) {
  LightLayout before;
  before.dir = false;
  before.sync = true;
  const struct {
    int mode;
    const char* enabled;  // Seven Colour Palette Bright Speed
  } cases[] = {{0, "11111"}, {2, "11111"}, {3, "11111"}, {1, "01110"}, {4, "00011"}, {5, "00000"}};
  for (const auto& c : cases) {
    // The third argument passes the earlier layout, which is where dir and sync come from for kind
    // 5.
    const LightLayout l = LightLayoutFor(5, c.mode, before);
    // Only the first five characters are compared, because dir and colourRow are checked through
    // the flags or left unchecked here.
    EXPECT_EQ(Enabled(l).substr(0, 5), c.enabled) << c.mode;
    EXPECT_FALSE(l.dir) << c.mode;
    EXPECT_TRUE(l.sync) << c.mode;
  }
}

// ParseColourEdit returns the value clamped to 0..255 and writes a replacement text only when the
// typed text differs from it. For example, "256" gives 255 and "255", "12a" gives 0 and "0", and "
// 42 " and "007" are rewritten to "42" and "7".
TEST(ColourEdit, KeepsToTheByteRange) {
  const struct {
    std::wstring_view text;
    int value;
    std::wstring_view shown;  // empty: the edit keeps its text
  } cases[] = {
      {L"0", 0, L""},      {L"128", 128, L""},  {L"255", 255, L""},  {L"256", 255, L"255"},
      {L"300", 255, L"255"}, {L"99999999999", 255, L"255"}, {L"", 0, L"0"}, {L"-7", 0, L"0"},
      {L"abc", 0, L"0"},   {L"12a", 0, L"0"},   {L" 42 ", 42, L"42"}, {L"007", 7, L"7"},
  };
  for (const auto& c : cases) {
    std::wstring shown;
    // Narrow turns the wide text into a message gtest can print, so a failing case names its
    // input.
    EXPECT_EQ(ParseColourEdit(c.text, &shown), c.value) << testing::Narrow(std::wstring(c.text));
    EXPECT_EQ(shown, c.shown) << testing::Narrow(std::wstring(c.text));
  }
}

// The room the keyboard page gives the panel below its on-screen keyboard.
constexpr ui::UiSize kPanelSize{768, 170};

// RouteNotification returns something that tests as false when no route exists. The main palette
// and the audio palette go to different targets, and a palette of another window gets no route.
TEST(LightRoutes, PalettesReachTheirLightingTargets) {
  EXPECT_EQ(RouteNotification(L"colorchanged", L"deng_Color_Pallet")->target, RouteTarget::kLightingPanel);
  EXPECT_EQ(RouteNotification(L"colorchanged", L"deng_audioColor_Pallet")->target, RouteTarget::kAudioLighting);
  EXPECT_FALSE(RouteNotification(L"colorchanged", L"PalletDialog_palette"));
  const auto swatch = RouteNotification(L"click", L"color_option_5");
  ASSERT_TRUE(swatch);
  EXPECT_EQ(swatch->target, RouteTarget::kLightingPanel);
  // The swatch index is taken from the control name's suffix: color_option_5 gives index 5.
  EXPECT_EQ(swatch->index, 5);
  EXPECT_EQ(RouteNotification(L"click", L"audiocolor_option_2")->target, RouteTarget::kAudioLighting);
}

// The panel's texts, the direction texts of the layout tables and the keyboard's mode and
// area names, each in both languages.
TEST(LightTexts, EveryKeyHasAnEnglishAndAChineseText) {
  // Collects the id attribute of each Text child of the language file's root element. A file that
  // fails to load is reported, and it yields an empty set, so every key then fails.
  auto ids = [](const char* file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((std::string(LUMVEY_SOURCE_DIR "/skin/") + file).c_str())) << file;
    std::set<std::string> found;
    for (pugi::xml_node t : doc.document_element().children("Text")) found.insert(t.attribute("id").value());
    return found;
  };
  const std::set<std::string> en = ids("lan_en.xml"), cn = ids("lan_cn.xml");
  std::set<std::string> keys;
  pugi::xml_document layout;
  ASSERT_TRUE(layout.load_file(LUMVEY_SOURCE_DIR "/skin/XML/CustomControlXML/LightControl.xml"));
  // Kept in a std::function because the lambda calls itself for each child node.
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
    for (const char* attr : {"text", "tooltip"}) {
      const std::string value = node.attribute(attr).value();
      // Edits show their text as data; single letters (R, G, B) are shown as written.
      if (value.size() > 1 && std::string(node.name()) != "Edit") keys.insert(value);
    }
    for (pugi::xml_node child : node.children()) walk(child);
  };
  walk(layout.document_element());
  // Keyboard modes 0 to 31 cover the special direction rows and the default one, so every
  // direction text a mode can show is gathered.
  for (int mode = 0; mode <= 31; ++mode) {
    const LightLayout l = LightLayoutFor(1, mode);
    keys.insert(testing::Narrow(std::wstring(l.firstDirectionText)));
    keys.insert(testing::Narrow(std::wstring(l.secondDirectionText)));
  }
  // The mode names and area names come from the keyboard table of the default lighting data, so
  // their keys need texts as well.
  const auto lists = profiles::LoadDefaultLightLists(text::FromUtf8(LUMVEY_SOURCE_DIR "/DefaultData/default_light.json"),
                                                     profiles::kKeyboardLightTable);
  // Without this assert, an empty or unreadable data file would pass the check with no names
  // tested at all.
  ASSERT_FALSE(lists.names.empty());
  for (const auto& name : lists.names) keys.insert(testing::Narrow(name));
  for (const auto& name : lists.areaNames) keys.insert(testing::Narrow(name));
  // A key must be in both sets: a text present in only one language fails on its own line.
  for (const std::string& key : keys) {
    EXPECT_TRUE(en.contains(key)) << "no English text for " << key;
    EXPECT_TRUE(cn.contains(key)) << "no Chinese text for " << key;
  }
}

// Each test starts from the skin's layout shown at the keyboard page's size, for keyboard kind 1
// with synchronised lighting. The mode list is filled with 31 names, the first of them hidden.
class LightControlPanel : public testing::SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // dynamic_cast gives nullptr when the layout's root is not the lighting panel, and the assert
    // then stops the test before any use.
    panel = dynamic_cast<CLightControlUI*>(Show(L"XML/CustomControlXML/LightControl.xml", kPanelSize));
    ASSERT_NE(panel, nullptr);
    names = {L"light_mode_none", L"light_mode_wave", L"light_mode_color_wave"};
    // Three named modes and mode_3 to mode_30 make 31 entries, so the indexes match the mode
    // numbers used by ShowLight.
    for (int i = 3; i <= 30; ++i) names.push_back(L"mode_" + std::to_wstring(i));
    std::vector<bool> visible(names.size(), true);
    visible[0] = false;
    panel->SetDeviceKind(1, true);
    // The two 4s become the maxima of the brightness and speed sliders, as
    // ModeListTakesNamesFlagsAndMaxima checks.
    panel->FillModeList(names, visible, 4, 4);
    // The layout runs once so that the tests below see real positions and visibility.
    pm.UpdateLayout();
  }
  // Both helpers dereference what Find returns, so they assume the name exists; the first panel
  // test checks that it does.
  bool Shown(const wchar_t* name) { return Find(name)->IsVisible(); }
  bool Usable(const wchar_t* name) { return Find(name)->IsEnabled(); }

  CLightControlUI* panel = nullptr;
  std::vector<std::wstring> names;
};

// Each name must be found and must answer GetInterface for its type, so a renamed control or a
// changed tag in the skin fails here.
TEST_F(LightControlPanel, EveryControlTheCodeNamesExistsWithItsType) {
  const std::pair<const wchar_t*, const wchar_t*> controls[] = {
      {L"lighteffect_layout", L"IContainer"}, {L"light_combo_modeSelect", L"Combo"},
      {L"light_combo_ZZCCmodeSelectLayout", L"IContainer"}, {L"light_combo_ZZCCmodeSelect", L"Combo"},
      {L"lightcustom_layout", L"IContainer"}, {L"light_combo_custommodeSelect", L"Combo"},
      {L"custom_bright_color_btn", L"Button"}, {L"custom_off_color_btn", L"Button"},
      {L"light_combo_AudiomodeSelectLayout", L"IContainer"}, {L"light_combo_audiomodeSelect", L"Combo"},
      {L"deng_same_mode", L"Button"}, {L"deng_light_layout", L"IContainer"}, {L"deng_light_slider", L"Slider"},
      {L"deng_speed_layout", L"IContainer"}, {L"deng_speed_slider", L"Slider"}, {L"deng_fx_layout", L"IContainer"},
      {L"deng_FXL_check", L"Option"}, {L"deng_FXR_check", L"Option"}, {L"light_color_layout", L"IContainer"},
      {L"deng_7color_check", L"Option"}, {L"light_color_tablayout", L"TabLayout"},
      {L"colorpallet_layout", L"IContainer"}, {L"deng_Color_Pallet", L"ColorPalette"},
      {L"deng_color_layout", L"IContainer"}, {L"deng_edit_R", L"Edit"}, {L"deng_edit_G", L"Edit"},
      {L"deng_edit_B", L"Edit"}, {L"deng_colordp_btn", L"Button"}, {L"audiocolorpallet_layout", L"IContainer"},
      {L"deng_audioColor_Pallet", L"ColorPalette"}, {L"light_audiocolor_layout", L"IContainer"},
      {L"audio_FgColor_check", L"Option"}, {L"audio_BkColor_check", L"Option"},
      {L"deng_7audiocolor_check", L"Option"}, {L"deng_audioedit_R", L"Edit"}, {L"deng_audioedit_G", L"Edit"},
      {L"deng_audioedit_B", L"Edit"}, {L"deng_audiocolordp_btn", L"Button"}, {L"Close_bkColor_btn", L"Button"},
      {L"light_color_tab_0", L"Option"}, {L"light_color_tab_1", L"Option"},
  };
  for (const auto& [name, iface] : controls) {
    CControlUI* control = Find(name);
    ASSERT_NE(control, nullptr) << testing::Narrow(name);
    EXPECT_NE(control->GetInterface(iface), nullptr) << testing::Narrow(name) << " is not a " << testing::Narrow(iface);
  }
  // Both palettes must carry eight swatches, indexes 0 to 7, the range the routes above take their
  // index from.
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(pm.FindControl(L"color_option_" + std::to_wstring(i)), nullptr) << i;
    EXPECT_NE(pm.FindControl(L"audiocolor_option_" + std::to_wstring(i)), nullptr) << i;
  }
}

TEST_F(LightControlPanel, ModeListTakesNamesFlagsAndMaxima) {
  auto* combo = Find<CComboUI>(L"light_combo_modeSelect");
  // One combo item per name, including the hidden first entry.
  ASSERT_EQ(combo->GetCount(), static_cast<int>(names.size()));
  // visible[0] was false, so item 0 exists but is hidden. Item 1 keeps its name key as user data
  // and gets a row height of 30.
  EXPECT_FALSE(combo->GetItemAt(0)->IsOwnVisible());
  EXPECT_TRUE(combo->GetItemAt(1)->IsOwnVisible());
  EXPECT_EQ(combo->GetItemAt(1)->GetUserData(), L"light_mode_wave");
  EXPECT_EQ(combo->GetItemAt(1)->GetFixedHeight(), 30);
  EXPECT_EQ(Find<CProgressUI>(L"deng_light_slider")->GetMaxValue(), 4);
  EXPECT_EQ(Find<CProgressUI>(L"deng_speed_slider")->GetMaxValue(), 4);
}

// Fx 0 selects the first direction option off and the second on, and MultiColor 1 ticks the
// seven-colour option.
TEST_F(LightControlPanel, ShowsTheRecordAndReadsItBack) {
  LightInfoRecord light;
  light.SelectItem = 5;
  light.Light = 3;
  light.Speed = 1;
  light.Fx = 0;
  light.MultiColor = 1;
  light.Red = 10;
  light.Green = 200;
  light.Blue = 30;
  panel->ShowLight(light);
  EXPECT_EQ(panel->Mode(), 5);
  EXPECT_EQ(panel->Brightness(), 3);
  EXPECT_EQ(panel->Speed(), 1);
  EXPECT_FALSE(panel->FirstDirection());
  EXPECT_TRUE(panel->SecondDirection());
  EXPECT_TRUE(panel->SevenColour());
  EXPECT_EQ(Find(L"deng_edit_G")->GetText(), L"200");
  const Rgb8 picked = panel->PaletteColour();  // the picker keeps hue, saturation, brightness
  EXPECT_NEAR(picked.r, 10, 2);
  EXPECT_NEAR(picked.g, 200, 2);
  EXPECT_NEAR(picked.b, 30, 2);
  // The button's colour is 0xFF alpha followed by the record's bytes 10 (0x0A), 200 (0xC8) and 30
  // (0x1E), taken exactly from the record rather than from the rounded picker.
  EXPECT_EQ(Find(L"deng_colordp_btn")->GetBkColor(), 0xFF0AC81Eu);
  // Swatch 5 is expected to hold pure blue whatever record was shown.
  EXPECT_EQ(panel->SwatchColour(L"color_option_5"), (Rgb8{0, 0, 255}));
  // Showing sends nothing: only the user's changes are applied.
  EXPECT_EQ(notices.Count(notify::kItemSelect), 0);
  EXPECT_EQ(notices.Count(notify::kSelectChanged), 0);
}

// Mode 17 has the layout "0001100": speed hidden, its own combo shown, and both the seven-colour
// option and the colour row disabled.
TEST_F(LightControlPanel, ModeSwitchesTheGroups) {
  LightInfoRecord light;
  light.SelectItem = 17;
  panel->ShowLight(light);
  EXPECT_FALSE(Shown(L"deng_speed_slider"));
  EXPECT_TRUE(Shown(L"light_combo_ZZCCmodeSelect"));
  EXPECT_FALSE(Usable(L"deng_7color_check"));
  EXPECT_FALSE(Usable(L"deng_edit_R"));  // inside the disabled colour row
  // Mode 20 has "0111001": the colour row is enabled again, so the R edit is usable while the
  // seven-colour option stays off.
  light.SelectItem = 20;
  panel->ShowLight(light);
  EXPECT_TRUE(Shown(L"light_combo_custommodeSelect"));
  EXPECT_FALSE(Shown(L"deng_speed_slider"));
  EXPECT_FALSE(Usable(L"deng_7color_check"));
  EXPECT_TRUE(Usable(L"deng_edit_R"));
  // Mode 29 switches the colour tabs to tab 1, so the audio edits become visible.
  light.SelectItem = 29;
  panel->ShowLight(light);
  EXPECT_TRUE(Shown(L"light_combo_audiomodeSelect"));
  EXPECT_TRUE(Shown(L"deng_audioedit_R"));  // tab 1: the audio colours
  // Mode 5 has sync true in the table, so the synchronised-mode button appears.
  light.SelectItem = 5;
  panel->ShowLight(light);
  EXPECT_TRUE(Shown(L"deng_same_mode"));
  EXPECT_TRUE(Shown(L"deng_speed_slider"));
  EXPECT_TRUE(Shown(L"deng_edit_R"));
  // A device that does not take part in synchronised lighting never offers it.
  panel->SetDeviceKind(1, false);
  // The same mode is shown again after the device kind changes, so that the panel's visibility
  // reflects the new flag.
  panel->ShowLight(light);
  EXPECT_FALSE(Shown(L"deng_same_mode"));
}

// ColorTypeFlags picks which colour the audio edits show: 1 selects the foreground, so R shows
// FgColorR (1), and 0 selects the background, so R shows BkColorR (9).
TEST_F(LightControlPanel, AudioColoursFollowTheSelector) {
  AudioLightRecord audio;
  audio.AudioMode = 2;
  audio.FgColorR = 1;
  audio.BkColorR = 9;
  audio.SevenColorFlags = 1;
  audio.ColorTypeFlags = 1;
  panel->ShowAudioLight(audio);
  EXPECT_TRUE(panel->AudioForeground());
  EXPECT_TRUE(panel->AudioSevenColour());
  EXPECT_EQ(Find(L"deng_audioedit_R")->GetText(), L"1");
  audio.ColorTypeFlags = 0;
  audio.AudioMode = 3;
  panel->ShowAudioLight(audio);
  EXPECT_FALSE(panel->AudioForeground());
  EXPECT_EQ(Find(L"deng_audioedit_R")->GetText(), L"9");
  EXPECT_FALSE(Usable(L"deng_audioedit_R"));  // audio mode 3 has no colours
}

// TakeEdit applies the ParseColourEdit rule to the named edit and writes the clamped text back
// into it.
TEST_F(LightControlPanel, EditsTakeTheByteRule) {
  Find(L"deng_edit_G")->SetText(L"300");
  EXPECT_EQ(panel->TakeEdit(L"deng_edit_G"), 255);
  EXPECT_EQ(Find(L"deng_edit_G")->GetText(), L"255");
}

// For each mode, each listed control must be the one hit at its own centre, so no other control
// covers it, and must have a non-zero size inside the 768 by 170 panel.
TEST_F(LightControlPanel, EveryControlFitsAndTakesClicks) {
  const struct {
    int mode;
    std::vector<const wchar_t*> names;
  } cases[] = {
      {6, {L"light_combo_modeSelect", L"deng_same_mode", L"deng_light_slider", L"deng_7color_check",
           L"deng_Color_Pallet", L"color_option_0", L"color_option_7", L"deng_edit_R", L"deng_edit_B"}},
      {1, {L"deng_speed_slider", L"deng_FXL_check", L"deng_FXR_check"}},
      {20, {L"light_combo_custommodeSelect", L"custom_bright_color_btn", L"custom_off_color_btn"}},
      {17, {L"light_combo_ZZCCmodeSelect"}},
      {29, {L"light_combo_audiomodeSelect", L"audio_FgColor_check", L"audio_BkColor_check", L"deng_7audiocolor_check",
            L"deng_audioColor_Pallet", L"audiocolor_option_7", L"deng_audioedit_B", L"Close_bkColor_btn"}},
  };
  for (const auto& c : cases) {
    LightInfoRecord light;
    // SelectItem is stored as a byte, so the mode is narrowed.
    light.SelectItem = static_cast<uint8_t>(c.mode);
    panel->ShowLight(light);
    // The layout runs again after each ShowLight, because visibility changes move the controls.
    pm.UpdateLayout();
    for (const wchar_t* name : c.names) {
      CControlUI* control = Find(name);
      ASSERT_NE(control, nullptr);
      // FindControl at the centre point returns the topmost control there, so an overlapping
      // sibling or a hidden parent makes this fail.
      EXPECT_EQ(pm.FindControl(Center(control)), control) << "mode " << c.mode << ": " << testing::Narrow(name);
      const ui::UiRect r = control->GetPos();
      // Only the right and bottom edges are checked against the panel, together with a positive
      // width and height.
      EXPECT_TRUE(r.right <= kPanelSize.cx && r.bottom <= kPanelSize.cy && r.right > r.left && r.bottom > r.top)
          << "mode " << c.mode << ": " << testing::Narrow(name) << " lies outside the panel";
    }
  }
}

}  // namespace
}  // namespace lumvey::panels
