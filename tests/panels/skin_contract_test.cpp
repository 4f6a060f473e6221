// The skin is the contract between the code and the layouts: the controls the code reaches
// by notification name or class exist in the real skin files with their type; every text key
// the layouts and the code show has an English and a Chinese text; every image the code
// names exists.
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "devices/key_function_table.h"
#include "devices/keyboard_positions.h"
#include "panel_test_support.h"
#include "panels/widgets/device_key_button.h"
#include "panels/device_option.h"
#include "panels/mp_device_power.h"
#include "panels/widgets/select_panel.h"
#include "profiles/json_file.h"

namespace lumvey::panels::testing {
namespace {

struct Expected {
  const wchar_t* name;
  const wchar_t* iface;  // GetInterface name the code relies on
};

struct LayoutContract {
  const wchar_t* layout;
  std::vector<Expected> controls;
};

// The mouse's page: what its page control finds in "mouse_device_seting_layout" (the picture
// and the panels' containers), the function tabs, and the settings the mouse settings panel
// reads, writes and routes by name.
LayoutContract MouseContract() {
  LayoutContract c{L"XML\\DeviceXml\\mousedevice.xml",
                   {{L"mouse_device_seting_layout", L"IContainer"},
                    {L"mouse_device_key_light", CSelectPanelUI::kInterface},
                    {L"logo", CDeviceKeyButtonUI::kInterface},
                    {L"device_function_switch", L"TabLayout"},
                    {L"device_key_function_switch", L"TabLayout"},
                    {L"DeviceProfileItem", L"IContainer"},
                    {L"LightControlItem", L"IContainer"},
                    {L"KeySetControlItem", L"IContainer"},
                    {L"MacroControlItem", L"IContainer"},
                    {L"ShootControlItem", L"IContainer"},
                    {L"pointer_speed_slider", L"Slider"},
                    {L"pointer_precision_check", L"CheckBox"},
                    {L"scrolls_page_check", L"CheckBox"},
                    {L"scroll_speed_slider", L"Slider"},
                    {L"double_click_slider", L"Slider"}}};
  for (const wchar_t* tab : {L"deng_Op_tab", L"key_Op_tab", L"macro_Op_tab", L"cursor_Op_tab", L"system_Op_tab"}) {
    c.controls.push_back({tab, L"Option"});
  }
  // The indexed controls: the five DPI stages' rows and the four polling rates.
  static const std::vector<std::pair<std::wstring, const wchar_t*>> indexed = [] {
    constexpr std::pair<const wchar_t*, const wchar_t*> kStageParts[] = {
        {L"DPI_layout_", L"IContainer"}, {L"DPI_enable_check_", L"CheckBox"}, {L"DPI_select_check_", L"Option"},
        {L"DPI_slider_", L"Slider"},     {L"DPI_edit_", L"Edit"},            {L"DPI_color_option_", L"Button"}};
    std::vector<std::pair<std::wstring, const wchar_t*>> out;
    for (int i = 0; i < 5; ++i) {
      for (const auto& [prefix, iface] : kStageParts) out.emplace_back(prefix + std::to_wstring(i), iface);
    }
    for (int i = 0; i < 4; ++i) out.emplace_back(L"polling_rate_option_" + std::to_wstring(i), L"Option");
    return out;
  }();
  for (const auto& [name, iface] : indexed) c.controls.push_back({name.c_str(), iface});
  return c;
}

// The names the code looks up through ui::FindControlAs are checked by the end-to-end skin
// contract (tests/app/skin_contract_test.cpp), which reads the program's record of them. What
// stays here are the controls the code reaches by notification name or by class, and the
// names only some values of a device make the code ask for.
std::vector<LayoutContract> Contracts() {
  return {
      {L"XML_MAIN",
       {{L"device_select_prev", L"Button"}, {L"device_select_next", L"Button"}, {L"nodevice_ok_btn", L"Button"},
        {L"control_light_status", L"Button"}}},
      {L"XML_MSG", {{L"confirm_btn", L"Button"}, {L"closebtn", L"Button"}}},
      {L"menu.xml", {{L"setwnd_menu", L"Control"}, {L"about_menu", L"Control"}, {L"exit", L"Control"}}},
      {L"XML\\DeviceXml\\keyboarddevice.xml",
       {{L"keyboard_device_key_light", CSelectPanelUI::kInterface}, {L"LightControlItem", L"IContainer"},
        {L"MacroControlItem", L"IContainer"}, {L"repeat_delay_check_3", L"Option"},
        {L"reset_repeat_btn", L"Button"}, {L"polling_rate_option_2", L"Option"},
        {L"polling_rate_option_3", L"Option"}}},
      MouseContract(),
  };
}

class SkinContractTest : public SkinFixture {};

TEST_F(SkinContractTest, EveryControlTheCodeLooksUpExistsWithItsType) {
  for (const LayoutContract& contract : Contracts()) {
    SCOPED_TRACE(Narrow(contract.layout));
    CPaintManagerUI window;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(contract.layout, L"", &builder_, &window);
    ASSERT_NE(root, nullptr) << Narrow(builder.GetLastError());
    window.AttachDialog(root);
    for (const Expected& e : contract.controls) {
      CControlUI* control = window.FindControl(e.name);
      ASSERT_NE(control, nullptr) << Narrow(e.name);
      EXPECT_NE(control->GetInterface(e.iface), nullptr) << Narrow(e.name) << " is not a " << Narrow(e.iface);
    }
  }
}

TEST_F(SkinContractTest, TheSelectorAndPowerLayoutsMakeTheirClasses) {
  std::unique_ptr<CDeviceOptionUI> option(BuildDeviceOption(&pm));
  ASSERT_NE(option, nullptr);
  EXPECT_FALSE(option->IsConnected()) << "an option starts hidden until its device is connected";
  std::unique_ptr<CMpDevicePowerUI> power(BuildMpDevicePower(&pm));
  ASSERT_NE(power, nullptr);
}

TEST_F(SkinContractTest, TheOnScreenKeyboardHasOneKeyAndOneLightPerUsedPosition) {
  Show(L"XML\\DeviceXml\\keyboarddevice.xml", {800, 475});
  auto* panel = Find<CContainerUI>(L"keyboard_device_key_light");
  ASSERT_NE(panel, nullptr);
  std::set<CDuiString> children;
  for (int i = 0; i < panel->GetCount(); ++i) children.insert(panel->GetItemAt(i)->GetName());

  const auto& table = devices::KeyPositionTable();
  int used = 0;
  for (int n = 0; n < devices::kKeyPositionCount; ++n) {
    const bool empty = table[n] == devices::KeyFunction{};
    for (const CDuiString prefix : {L"key_", L"light_"}) {
      const CDuiString name = prefix + std::to_wstring(n);
      // The page walks the panel's own children: the buttons may not sit deeper.
      EXPECT_EQ(children.contains(name), !empty) << Narrow(name);
      if (!empty) {
        EXPECT_NE(AsDeviceKeyButton(pm.FindControl(name)), nullptr) << Narrow(name);
      }
    }
    used += !empty;
  }
  EXPECT_EQ(used, 122);

  // A real keyboard: keys of a row do not overlap, the light lies around its key, and every
  // key shown lies inside the case.
  std::vector<const CControlUI*> shown;
  for (int n = 0; n < devices::kKeyPositionCount; ++n) {
    auto* key = AsDeviceKeyButton(pm.FindControl(L"key_" + std::to_wstring(n)));
    auto* light = AsDeviceKeyButton(pm.FindControl(L"light_" + std::to_wstring(n)));
    if (!key) continue;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(key->IsVisible(), light->IsVisible()) << n;
    EXPECT_FALSE(light->IsMouseEnabled()) << "light_" << n << " would take the key's clicks";
    if (!key->IsVisible()) continue;
    const UiRect k = key->GetPos();
    const UiRect l = light->GetPos();
    EXPECT_TRUE(l.left < k.left && l.top < k.top && l.right > k.right && l.bottom > k.bottom) << n;
    EXPECT_EQ(k.Intersect(panel->GetPos()), k) << n;
    shown.push_back(key);
  }
  for (size_t a = 0; a < shown.size(); ++a) {
    for (size_t b = a + 1; b < shown.size(); ++b) {
      EXPECT_FALSE(shown[a]->GetPos().Intersects(shown[b]->GetPos()))
          << Narrow(shown[a]->GetName()) << " overlaps " << Narrow(shown[b]->GetName());
    }
  }
  // The light of a key is painted under its cap.
  EXPECT_LT(panel->GetItemIndex(pm.FindControl(L"light_0")), panel->GetItemIndex(pm.FindControl(L"key_0")));
}

// The mouse's picture: a button over each of the mouse's keys (one per key slot of the
// shipped profile), the 15 LEDs of its light strip and the logo, all children of the select
// panel, which is where the page and the drag selection look for them.
TEST_F(SkinContractTest, TheMousePictureHasAButtonPerKeySlotAndALightPerLed) {
  Show(L"XML\\DeviceXml\\mousedevice.xml", {800, 467});
  auto* panel = Find<CContainerUI>(L"mouse_device_key_light");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(Find<CContainerUI>(L"mouse_device_seting_layout")->FindControl(
                [&](CControlUI* c) { return c == panel ? c : nullptr; }, UIFIND_ALL, {}),
            nullptr)
      << "the page finds the picture inside mouse_device_seting_layout";
  std::map<CDuiString, CDeviceKeyButtonUI*> children;
  for (int i = 0; i < panel->GetCount(); ++i) {
    if (auto* b = AsDeviceKeyButton(panel->GetItemAt(i))) children[b->GetName()] = b;
  }
  const UiRect area = panel->GetPos();

  const Json::Value profile = profiles::LoadJsonValue(text::FromUtf8(LUMVEY_SOURCE_DIR "/DefaultData/mouse.Json"));
  const int slots = static_cast<int>(profile["Device"][0]["KeyList"].size());
  ASSERT_GT(slots, 5);
  EXPECT_FALSE(children.contains(L"key_" + std::to_wstring(slots))) << "a button for a slot the mouse does not have";
  for (int n = 0; n < slots; ++n) {
    const CDuiString name = L"key_" + std::to_wstring(n);
    ASSERT_TRUE(children.contains(name)) << Narrow(name);
    CDeviceKeyButtonUI* key = children[name];
    EXPECT_TRUE(key->IsVisible() && key->IsMouseEnabled()) << Narrow(name);
    EXPECT_EQ(key->GetPos().Intersect(area), key->GetPos()) << Narrow(name) << " lies outside the picture";
    // The buttons overlap (the wheel lies in the main buttons' rectangles): each must still
    // be the one a click on its middle reaches.
    EXPECT_EQ(pm.FindControl(Center(key)), key) << Narrow(name) << " is covered";
  }

  // Lights take no clicks and are painted under the buttons.
  int firstKey = panel->GetCount();
  for (int i = 0; i < panel->GetCount(); ++i) {
    if (Narrow(panel->GetItemAt(i)->GetName()).starts_with("key_")) firstKey = std::min(firstKey, i);
  }
  std::vector<UiPoint> centres;
  for (int n = 0; n <= 15; ++n) {
    const CDuiString name = n == 15 ? CDuiString(L"logo") : L"light_" + std::to_wstring(n);
    ASSERT_TRUE(children.contains(name)) << Narrow(name);
    CDeviceKeyButtonUI* light = children[name];
    EXPECT_FALSE(light->IsMouseEnabled()) << Narrow(name) << " would take a button's clicks";
    EXPECT_LT(panel->GetItemIndex(light), firstKey) << Narrow(name) << " is painted over a button";
    EXPECT_EQ(light->GetPos().Intersect(area), light->GetPos()) << Narrow(name);
    EXPECT_FALSE(light->GetLightImage().empty()) << Narrow(name);
    centres.push_back(Center(light));
  }
  EXPECT_FALSE(children.contains(L"light_15"));
  // The mouse's effects light LED i with LED 13 - i, and 6, 14 and 7 as one: the strip runs
  // along both flanks and round the back, so those LEDs face each other across the middle
  // line, with 14 on it, behind the others.
  const int axis2 = 2 * centres[14].x;
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(centres[i].x + centres[13 - i].x, axis2, 1) << i;
    EXPECT_NEAR(centres[i].y, centres[13 - i].y, 1) << i;
    EXPECT_LT(centres[i].x, centres[14].x) << i;
    EXPECT_GE(centres[14].y, centres[i].y) << i;
  }
  EXPECT_NEAR(centres[15].x, centres[14].x, 1) << "the logo sits on the middle line";
}

// A stage that is switched off has its row disabled ("DPI_layout_N" follows the check, and
// the page disables the row with what is in it): the stage's other controls lie in the row,
// the check outside it, or the stage could never be switched on again.
TEST_F(SkinContractTest, AStageSwitchedOffCanBeSwitchedOnAgain) {
  Show(L"XML\\DeviceXml\\mousedevice.xml", {800, 467});
  auto inside = [](CControlUI* control, CControlUI* row) {
    for (CControlUI* p = control ? control->GetParent() : nullptr; p != nullptr; p = p->GetParent()) {
      if (p == row) return true;
    }
    return false;
  };
  for (int i = 0; i < 5; ++i) {
    const std::wstring n = std::to_wstring(i);
    CControlUI* row = Find(L"DPI_layout_" + n);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(inside(Find(L"DPI_enable_check_" + n), row)) << i;
    for (const wchar_t* part : {L"DPI_select_check_", L"DPI_slider_", L"DPI_edit_", L"DPI_color_option_"}) {
      EXPECT_TRUE(inside(Find(part + n), row)) << Narrow(part + n);
    }
  }
}

// Every image the mouse's layout names, and the two slider thumbs its page sets, exist.
TEST_F(SkinContractTest, EveryImageTheMousePageNamesExists) {
  namespace fs = std::filesystem;
  const fs::path skin = LUMVEY_SOURCE_DIR "/skin";
  std::ifstream layout(skin / "XML" / "DeviceXml" / "mousedevice.xml");
  ASSERT_TRUE(layout.good());
  const std::string text{std::istreambuf_iterator<char>(layout), {}};
  std::set<std::string> files{"Control/SliderBar1_Thumb.png", "Control/SliderBar2_Thumb.png"};
  static const std::regex image("file='([^']+)'");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator(); ++it) {
    files.insert((*it)[1]);
  }
  EXPECT_GT(files.size(), 40u);
  for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(skin / f)) << f;
}

// Every "text", "tooltip" and "tipvalue" of the layouts, the key names and the texts the
// code shows: all keys, each with a text in both languages.
TEST_F(SkinContractTest, EveryTextKeyHasAnEnglishAndAChineseText) {
  auto load = [](const char* file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((std::string(LUMVEY_SOURCE_DIR "/skin/") + file).c_str())) << file;
    std::set<std::string> ids;
    for (pugi::xml_node t : doc.document_element().children("Text")) {
      EXPECT_TRUE(ids.insert(t.attribute("id").value()).second) << file << ": twice " << t.attribute("id").value();
    }
    return ids;
  };
  const std::set<std::string> en = load("lan_en.xml");
  const std::set<std::string> cn = load("lan_cn.xml");
  EXPECT_EQ(en, cn);

  std::set<std::string> keys;
  for (const char* layout : {"XML/main.xml", "XML/msgbox.xml", "menu.xml", "XML/DeviceXml/keyboarddevice.xml",
                             "XML/DeviceXml/mousedevice.xml",
                             "XML/CustomControlXML/DeviceOption.xml", "XML/CustomControlXML/MpDevicePower.xml",
                             "XML/CustomControlXML/ShootControl.xml"}) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(LUMVEY_SOURCE_DIR "/skin/") + layout).c_str())) << layout;
    std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
      for (const char* attr : {"text", "tooltip", "tipvalue"}) {
        const std::string value = node.attribute(attr).value();
        if (!value.empty()) keys.insert(value);
      }
      for (pugi::xml_node child : node.children()) walk(child);
    };
    walk(doc.document_element());
  }
  for (const auto& entry : devices::KeyFunctionTable()) keys.insert(text::ToUtf8(std::wstring(entry.textKey)));
  for (const char* key : {"message_text_2", "message_text_4", "message_text_5", "message_text_6", "message_text_7",
                          "message_text_16", "message_text_22", "message_text_25", "message_text_26",
                          "Key_Set", "Repeat_Delay_Time", "keyboard", "mouse", "MousePad", "HD",
                          "Phone_type_iphone", "Phone_type_samsung", "Phone_type_other", "Phone_type_no_device",
                          "mouse_move_to_left_text", "mouse_move_to_up_text", "shoot_import_title",
                          "shoot_export_title", "shoot_msg_cannot_save", "shoot_msg_cannot_import",
                          "shoot_msg_cannot_export", "shoot_msg_cannot_reset"}) {
    keys.insert(key);
  }
  for (int type : {1, 2, 3, 4, 5, 7, 9}) {
    for (int sub : {0, 1}) {
      const CDuiString prefix = DeviceIconPrefix(type, sub);
      if (!prefix.empty()) keys.insert(text::ToUtf8(prefix) + "_device_name_text");
    }
  }
  for (const std::string& key : keys) EXPECT_TRUE(en.contains(key)) << "no text for \"" << key << "\"";
}

TEST_F(SkinContractTest, EveryImageTheSelectorAndPowerPanelNameExists) {
  namespace fs = std::filesystem;
  const fs::path skin = LUMVEY_SOURCE_DIR "/skin";
  std::vector<std::string> files;
  for (int type : {1, 2, 3, 4, 5, 7, 9}) {
    for (int sub : {0, 1}) {
      const CDuiString prefix = DeviceIconPrefix(type, sub);
      if (prefix.empty()) continue;
      const DeviceIcons icons = DeviceIconFiles(prefix);
      for (const CDuiString& f : {icons.normal, icons.selected, icons.synchroNormal, icons.synchroSelected}) {
        files.push_back(text::ToUtf8(f));
      }
    }
  }
  for (const char* f : {"powered.png", "powering.png", "power.png", "Phone_type_iphone.png", "Phone_type_samsung.png",
                        "Phone_type_other.png", "Phone_type_no_device.png"}) {
    files.push_back(std::string("power/") + f);
  }
  for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(skin / f)) << f;
}

}  // namespace
}  // namespace lumvey::panels::testing
