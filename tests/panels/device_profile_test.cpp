// The profile bar without a window: built from its layout inside the keyboard page, it
// shows the profile list's items, selects and hides the page's function tabs by device
// type, and folds its menu. The file side is tested with the profile list (tests/profiles).
#include <pugixml.hpp>

#include <filesystem>
#include <set>

#include "panel_test_support.h"
#include "panels/device_profile.h"
#include "panels/keyboard/keyboard_page.h"
#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"

namespace lumvey::panels::testing {
namespace {

using profiles::ProfileStatus;

// The keyboard page as the window makes it, with the bar built for its subtree tag.
class KeyboardPageBuilder : public PanelBuilder {
 public:
  // Keeps the paint manager that every bar built by CreateControl is created against; the builder
  // only borrows it.
  explicit KeyboardPageBuilder(CPaintManagerUI* pm) : pm_(pm) {}
  // The dialog builder asks this for each custom tag of the layout; tags are compared without
  // case, the keyboard page tag yields a CKeyboardPageUI, the profile subtree tag yields a fresh
  // bar, and any other tag falls back to PanelBuilder.
  CControlUI* CreateControl(const CDuiString& tag) override {
    if (EqualsNoCase(tag, L"OssiranKeyboardDevice")) return new CKeyboardPageUI;
    if (EqualsNoCase(tag, kDeviceProfileSubtreeTag)) return BuildDeviceProfile(pm_);
    return PanelBuilder::CreateControl(tag);
  }

 private:
  CPaintManagerUI* pm_;
};

// Every test gets a laid-out keyboard page with its profile bar and an empty default profile in a
// new temporary folder; the bar itself is only set up when a test calls SetUp with a device type.
class DeviceProfileTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // The builder is needed only while Create runs, so a stack object is enough.
    KeyboardPageBuilder builder(&pm);
    CDialogBuilder dialog;
    // On failure Create returns null, and the builder's last error explains which part of the
    // layout could not be built.
    CControlUI* root = dialog.Create(L"XML\\DeviceXml\\keyboarddevice.xml", L"", &builder, &pm);
    ASSERT_NE(root, nullptr) << Narrow(dialog.GetLastError());
    pm.AttachDialog(root);
    // The notifier records every notification, so tests can count item-select and select-changed
    // messages the bar sends.
    pm.AddNotifier(&notices);
    // A client size and a layout pass give every control a position; the spread test compares
    // those positions with the bar's room.
    pm.SetClientSize({800, 475});
    pm.UpdateLayout();
    // dynamic_cast gives null when the named control exists but is not a CDeviceProfileUI, so the
    // assert also checks the control's type.
    bar = dynamic_cast<CDeviceProfileUI*>(pm.FindControl(L"device_profile_bar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetParent(), nullptr);
    // The bar must sit in the DeviceProfileItem container, whose position is the room the spread
    // test measures against.
    EXPECT_EQ(bar->GetParent()->GetName(), L"DeviceProfileItem");
    // The default profile is an empty JSON object, enough for the list to create its first profile
    // from.
    ASSERT_TRUE(profiles::SaveJsonValue(Folder() + L"default.Json", Json::Value(Json::objectValue)));
  }
  std::wstring Folder() const { return text::FromUtf8(temp_.Path()); }
  // Overloads the gtest SetUp: the same temporary folder serves both as the profile folder and as
  // the home of the default file.
  bool SetUp(int deviceType) { return SetUpProfileBar(*bar, deviceType, Folder(), Folder() + L"default.Json"); }
  bool TabShown(const wchar_t* name) { return Find(name)->IsVisible(); }
  bool TabSelected(const wchar_t* name) { return Find<COptionUI>(name)->IsSelected(); }
  // Item texts are read in combo order, so comparisons check the order of the list as well as its
  // names.
  std::vector<std::wstring> ComboTexts() {
    auto* combo = Find<CComboUI>(L"device_profile_combo");
    std::vector<std::wstring> texts;
    for (int i = 0; i < combo->GetCount(); ++i) texts.push_back(combo->GetItemAt(i)->GetText());
    return texts;
  }

  // A new folder per test means each test starts with no profile list on disk.
  test::TempFolder temp_{"lumvey_profile_bar_"};
  CDeviceProfileUI* bar = nullptr;
};

// From an empty folder the bar creates one profile, shows it in the combo and name edit, and
// selects the lighting tab.
TEST_F(DeviceProfileTest, FirstSetUpShowsProfile1AndSelectsTheLightingTab) {
  ASSERT_TRUE(SetUp(1));
  EXPECT_EQ(ComboTexts(), std::vector<std::wstring>{L"profile1"});
  EXPECT_EQ(Find<CComboUI>(L"device_profile_combo")->GetCurSel(), 0);
  EXPECT_EQ(Find(L"device_profile_name_edit")->GetText(), L"profile1");
  EXPECT_EQ(bar->GetComboSelection(), 0);
  EXPECT_TRUE(TabSelected(L"deng_Op_tab"));
  // Each combo item carries the profile name as user data and a fixed height of 30.
  EXPECT_EQ(bar->ComboItem(0)->GetUserData(), L"profile1");
  EXPECT_EQ(bar->ComboItem(0)->GetFixedHeight(), 30);
  // Filling the combo selects without telling anybody: no profile switch follows.
  EXPECT_EQ(notices.Count(notify::kItemSelect), 0);
}

TEST_F(DeviceProfileTest, SelectTabMarksOneTabWithoutNotifications) {
  ASSERT_TRUE(SetUp(1));
  notices.all.clear();
  // Index 2 is the macro tab; the other three tabs of this page are cleared.
  bar->SelectTab(2);
  EXPECT_TRUE(TabSelected(L"macro_Op_tab"));
  for (const wchar_t* other : {L"deng_Op_tab", L"key_Op_tab", L"system_Op_tab"}) EXPECT_FALSE(TabSelected(other));
  bar->SelectTab(7);  // a tab the keyboard page does not have
  bar->SelectTab(8);  // no such tab: nothing changes
  // Index 7 is accepted although this page has no such tab, while 8 is out of range and leaves 7
  // selected.
  EXPECT_EQ(bar->SelectedTab(), 7);
  EXPECT_EQ(notices.Count(notify::kSelectChanged), 0);
}

// Type 1 and 2 show all three tabs, 4 keeps only the system tab, 3 hides all three, and the
// lighting tab is shown for every type.
TEST_F(DeviceProfileTest, TabsShownByDeviceType) {
  struct Case {
    int type;
    bool key, macro, system;
  };
  // The bar only hides (and, for the headset, shows): every case starts with the tabs shown.
  const Case cases[] = {{1, true, true, true}, {4, false, false, true}, {3, false, false, false}, {2, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    for (const wchar_t* tab : {L"key_Op_tab", L"macro_Op_tab", L"system_Op_tab"}) Find(tab)->SetVisible(true);
    // The same bar and folder are set up once per case, so later cases run on a list the earlier
    // ones already wrote.
    ASSERT_TRUE(SetUp(c.type));
    EXPECT_EQ(TabShown(L"key_Op_tab"), c.key);
    EXPECT_EQ(TabShown(L"macro_Op_tab"), c.macro);
    EXPECT_EQ(TabShown(L"system_Op_tab"), c.system);
    EXPECT_TRUE(TabShown(L"deng_Op_tab"));
  }
}

// New appends profile2, and Copy appends a copy of the selected profile1 named with a " copy"
// suffix.
TEST_F(DeviceProfileTest, OperationsShowTheListAndKeepTheDevicesSelection) {
  ASSERT_TRUE(SetUp(1));
  ASSERT_EQ(bar->NewProfile(), ProfileStatus::kDone);
  ASSERT_EQ(bar->CopyProfile(), ProfileStatus::kDone);
  EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"profile1", L"profile2", L"profile1 copy"}));
  EXPECT_EQ(bar->GetComboSelection(), 0);  // new and copy select nothing

  // A refused name stays in the edit for the user to correct.
  bar->SetNameEditText(L"PROFILE2");
  // Names are compared without case, so PROFILE2 collides with profile2.
  EXPECT_EQ(bar->RenameProfile(bar->GetNameEditText()), ProfileStatus::kNameTaken);
  EXPECT_EQ(Find(L"device_profile_name_edit")->GetText(), L"PROFILE2");
  EXPECT_EQ(bar->RenameProfile(L"Work"), ProfileStatus::kDone);
  EXPECT_EQ(ComboTexts()[0], L"Work");
  EXPECT_EQ(bar->ComboItem(0)->GetUserData(), L"Work");

  // Deleting the selected last item moves the selection to the new last item, index 1, whose id
  // matches entry 1 of ProfileList.ini read as JSON.
  ASSERT_EQ(bar->SelectProfile(2), ProfileStatus::kDone);
  EXPECT_EQ(Find(L"device_profile_name_edit")->GetText(), L"profile1 copy");
  ASSERT_EQ(bar->DeleteProfile(), ProfileStatus::kDone);
  EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"Work", L"profile2"}));
  EXPECT_EQ(bar->GetComboSelection(), 1);
  EXPECT_EQ(bar->GetCurrentProfileId(), text::FromUtf8(
      profiles::LoadJsonValue(Folder() + L"ProfileList.ini")["profilelist"][1]["profileUUID"].asString()));

  // A name the user chose is shown as written, even when a language text has that key.
  ASSERT_NE(CResourceManager::GetInstance()->ResolveText(L"kb_tab_light", L""), L"kb_tab_light");
  ASSERT_EQ(bar->RenameProfile(L"kb_tab_light"), ProfileStatus::kDone);
  EXPECT_EQ(ComboTexts()[1], L"kb_tab_light");
  EXPECT_EQ(Find(L"device_profile_combo")->GetText(), L"kb_tab_light");
}

TEST_F(DeviceProfileTest, TheSpreadButtonSwapsTheComboForTheMenu) {
  ASSERT_TRUE(SetUp(1));
  EXPECT_TRUE(Find(L"device_profile_combo")->IsVisible());
  EXPECT_FALSE(Find(L"profile_menu_layout")->IsVisible());
  // Spreading hides the combo and shows the menu; a second toggle restores the combo.
  bar->ToggleSpread();
  EXPECT_FALSE(Find(L"device_profile_combo")->IsVisible());
  EXPECT_TRUE(Find(L"profile_menu_layout")->IsVisible());
  // Positions are only recomputed by a layout pass, so GetPos before it would still hold the
  // folded layout.
  pm.UpdateLayout();
  // Everything of the menu fits the bar's room.
  const UiRect room = Find(L"DeviceProfileItem")->GetPos();
  for (const wchar_t* name : {L"device_profile_name_edit", L"device_profile_edit_save_btn", L"device_add_btn",
                              L"device_sub_btn", L"device_copy_btn", L"device_import_btn", L"device_export_btn",
                              L"device_reset_btn", L"profile_fun_spread_btn"}) {
    const UiRect r = Find(name)->GetPos();
    // An intersection equal to r means r lies wholly inside the room; the width check catches
    // controls squeezed to a sliver.
    EXPECT_EQ(r.Intersect(room), r) << Narrow(name);
    EXPECT_GT(r.right - r.left, 20) << Narrow(name);
  }
  bar->ToggleSpread();
  EXPECT_TRUE(Find(L"device_profile_combo")->IsVisible());
}

// Keys come from the text, tooltip and tipvalue attributes of every layout node plus the fixed
// keys listed below, and every one must have a Text entry in both language files.
TEST_F(DeviceProfileTest, EveryTextAndImageOfTheLayoutExists) {
  const std::string skin = LUMVEY_SOURCE_DIR "/skin/";
  auto ids = [&](const char* file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((skin + file).c_str()));
    std::set<std::string> out;
    for (pugi::xml_node t : doc.document_element().children("Text")) out.insert(t.attribute("id").value());
    return out;
  };
  const auto en = ids("lan_en.xml");
  const auto cn = ids("lan_cn.xml");
  pugi::xml_document layout;
  ASSERT_TRUE(layout.load_file((skin + "XML/CustomControlXML/DeviceProfile.xml").c_str()));
  std::vector<std::string> keys = {"profile_import_title", "profile_export_title", "profile_msg_not_a_profile",
                                   "profile_msg_cannot_read", "profile_msg_cannot_write"};
  std::vector<std::string> images = {"profile/fold.png"};
  for (pugi::xpath_node n : layout.select_nodes("//*")) {
    for (const char* attr : {"text", "tooltip", "tipvalue"}) {
      if (const std::string v = n.node().attribute(attr).value(); !v.empty()) keys.push_back(v);
    }
    const std::string image = n.node().attribute("foreimage").value();
    if (const auto at = image.find("file='"); at != std::string::npos) {
      // The path starts six characters after the match and ends at the next quote: for
      // file='a.png', at is 0, the path starts at 6, the quote is at 11, and the length 11 - 0 - 6
      // = 5 gives a.png.
      images.push_back(image.substr(at + 6, image.find('\'', at + 6) - at - 6));
    }
  }
  for (const std::string& key : keys) {
    EXPECT_TRUE(en.contains(key) && cn.contains(key)) << key;
  }
  // Image paths are checked relative to the skin folder.
  for (const std::string& image : images) EXPECT_TRUE(std::filesystem::exists(skin + image)) << image;
}

}  // namespace
}  // namespace lumvey::panels::testing
