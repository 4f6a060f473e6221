// The profile bar end to end: lumvey offscreen against the simulated keyboard, driven
// through its automation interface. A profile choice reaches the keyboard (settings block,
// key table), and every profile operation leaves the list and the profile files as the
// user asked, with the message boxes where a name or an answer is needed.
#include <filesystem>

#include "devices/keyboard_settings_block.h"
#include "profiles/json_file.h"
#include "sim/firmware_model.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

using profiles::LoadJsonValue;
using profiles::SaveJsonValue;
using sim::Memory;

constexpr const char* kNameTakenText = "That name is empty or already in use. Please choose another one.";
constexpr const char* kResetQuestion = "Restore the default settings of this device?";

class ProfileTest : public ProgramFixture {
 protected:
  std::string DataFolder() const { return root_ + "/data/LumveyQT512/keyboard/"; }
  std::string ProfilePath(const std::string& id) const { return DataFolder() + id + ".Json"; }
  Json::Value ListFile() const { return LoadJsonValue(profiles::Utf8ToWide(DataFolder() + "ProfileList.ini")); }
  Json::Value ProfileFile(const std::string& id) const { return LoadJsonValue(profiles::Utf8ToWide(ProfilePath(id))); }
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    const Json::Value list = ListFile();
    for (const Json::Value& e : list["profilelist"]) names.push_back(e["profilename"].asString());
    return names;
  }
  std::string NameAt(size_t index) const {
    const auto names = ListNames();
    return index < names.size() ? names[index] : std::string();
  }
  std::string IdAt(int index) const { return ListFile()["profilelist"][index]["profileUUID"].asString(); }

  // Two profiles before the program starts: "Quiet" (brightness 1, factory keys) selected,
  // "Loud" (brightness 3, F1 plays what F2 plays).
  void SeedTwoProfiles() {
    std::filesystem::create_directories(DataFolder());
    const Json::Value shipped = LoadJsonValue(profiles::Utf8ToWide(std::string(LUMVEY_SOURCE_DIR) + "/DefaultData/keyboard.Json"));
    ASSERT_TRUE(shipped.isObject());
    Json::Value list;
    const std::pair<const char*, int> profiles[] = {{"Quiet", 1}, {"Loud", 3}};
    for (int i = 0; i < 2; ++i) {
      Json::Value tree = shipped;
      const std::string id = "2026_01_01_00_00_00_00" + std::to_string(i);
      tree["profilename"] = profiles[i].first;
      tree["profileUUID"] = id;
      tree["Device"][0]["LightInfo"]["Light"] = profiles[i].second;
      if (i == 1) {
        Json::Value& keys = tree["Device"][0]["KeyList"];
        keys[1]["Assignment"] = keys[2]["Assignment"];
      }
      ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(ProfilePath(id)), tree));
      Json::Value entry;
      entry["profilename"] = profiles[i].first;
      entry["profileUUID"] = id;
      entry["profileislink"] = 0;
      entry["profilelinkmame"] = "";
      list["profilelist"].append(entry);
    }
    list["profileselect"] = 0;
    ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(DataFolder() + "ProfileList.ini"), list));
  }

  void StartWithKeyboard() {
    StartTracedProgram();
    ASSERT_TRUE(bus_->Plug("keyboard"));
    ASSERT_TRUE(WaitUntil([&] { return Visible("device_profile_combo"); }));
    // The page has read the keyboard and applied what it read.
    ASSERT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));
    ASSERT_TRUE(WaitForKeyboardRead());
  }

  void OpenMenu() {
    ASSERT_TRUE(Call("Click", {std::string("profile_fun_spread_btn")}).ok);
    ASSERT_TRUE(WaitUntil([&] { return Visible("device_add_btn"); }));
  }

  // Clicks `button`, which shows a message box; returns its text after answering it.
  std::string ClickAndAnswer(const std::string& button, const std::string& answer) {
    // The box is modal: the click is answered only after the box, so do not wait for it.
    client_->CallProgram(ipc::kProgramBusName, ipc::kAutomationInterface, "Click", {button},
                         std::chrono::milliseconds(100));
    if (!WaitUntil([&] { return Visible("MessageText"); })) return "<no message box>";
    const std::string text = Text("MessageText");
    EXPECT_TRUE(Call("Click", {answer}).ok);
    EXPECT_TRUE(WaitUntil([&] { return !Visible("MessageText"); }));
    return text;
  }

  uint8_t WiredBrightness() { return bus_->Keyboard().Read(Memory::kSettings)[devices::settings_byte::kLight]; }
  bool FactoryKeyTable() {
    return bus_->Keyboard().Read(Memory::kKeyTable) == bus_->Keyboard().Read(Memory::kLayout);
  }
};

TEST_F(ProfileTest, ChoosingAProfileAppliesItToTheKeyboard) {
  SeedTwoProfiles();
  StartWithKeyboard();
  EXPECT_EQ(Text("device_profile_combo"), "Quiet");
  ASSERT_TRUE(FactoryKeyTable());

  ASSERT_TRUE(Call("SelectItem", {std::string("device_profile_combo"), int32_t{1}}).ok);
  ASSERT_TRUE(WaitUntil([&] { return WiredBrightness() == 3 && !FactoryKeyTable(); }))
      << "brightness on the wire " << int{WiredBrightness()};
  EXPECT_EQ(ListFile()["profileselect"].asInt(), 1);
  EXPECT_EQ(Text("device_profile_name_edit"), "Loud");
  // The profile the device works with is saved whole: its own keys, not the other's.
  EXPECT_EQ(ProfileFile(IdAt(1))["Device"][0]["LightInfo"]["Light"].asInt(), 3);

  ASSERT_TRUE(Call("SelectItem", {std::string("device_profile_combo"), int32_t{0}}).ok);
  ASSERT_TRUE(WaitUntil([&] { return FactoryKeyTable(); }));
  EXPECT_EQ(ListFile()["profileselect"].asInt(), 0);
  EXPECT_EQ(Text("device_profile_name_edit"), "Quiet");
}

TEST_F(ProfileTest, MacrosTooLargeForTheKeyboardAreToldAndKeepTheKeyTable) {
  SeedTwoProfiles();
  // One macro of 1100 events (4422 bytes of image; the keyboard holds 4096), played by F1
  // of "Loud".
  Json::Value library, mac;
  library["MacroInfo"][0]["MacroName"] = "long";
  library["MacroInfo"][0]["Guid"] = "long";
  for (int e = 0; e < 1100; ++e) {
    Json::Value event;
    event["Action"] = "down";
    event["Button"] = 4;
    event["Type"] = 10;
    event["Delay"] = "1";
    mac["Events"].append(event);
  }
  ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(DataFolder() + "macro.config"), library));
  ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(DataFolder() + "long.mac"), mac));
  Json::Value loud = ProfileFile(IdAt(1));
  loud["Device"][0]["KeyList"][1]["Assignment"] = 0x700000;  // macro 0, run mode 0
  ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(ProfilePath(IdAt(1))), loud));
  StartWithKeyboard();

  ASSERT_TRUE(Call("SelectItem", {std::string("device_profile_combo"), int32_t{1}}).ok);
  ASSERT_TRUE(WaitUntil([&] { return Visible("MessageText"); }));
  EXPECT_EQ(Text("MessageText"), "The macros do not fit into the device: 82 events too many.");
  ASSERT_TRUE(Call("Click", {std::string("confirm_btn")}).ok);
  // The rest of the profile still arrives; the keys keep what the keyboard can play.
  ASSERT_TRUE(WaitUntil([&] { return WiredBrightness() == 3; })) << int{WiredBrightness()};
  EXPECT_TRUE(FactoryKeyTable());
  EXPECT_EQ(bus_->Keyboard().CommandCount(0x15), 0u);  // no macro write
}

TEST_F(ProfileTest, NewCopyRenameAndDeleteChangeTheListAndTheFiles) {
  StartWithKeyboard();
  // First start: one profile made from the shipped default.
  ASSERT_EQ(ListNames(), std::vector<std::string>{"profile1"});
  EXPECT_FALSE(Visible("device_add_btn"));  // folded
  OpenMenu();
  EXPECT_FALSE(Visible("device_profile_combo"));

  ASSERT_TRUE(Call("Click", {std::string("device_add_btn")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return ListNames().size() == 2; }));
  ASSERT_TRUE(Call("Click", {std::string("device_copy_btn")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return ListNames().size() == 3; }));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"profile1", "profile2", "profile1 copy"}));
  for (int i = 0; i < 3; ++i) {
    const Json::Value file = ProfileFile(IdAt(i));
    EXPECT_EQ(file["profilename"].asString(), NameAt(static_cast<size_t>(i)));
    EXPECT_TRUE(file["Device"][0].isMember("KeyList"));
  }

  // Another profile's name, in other letters: refused with "message_text_5".
  ASSERT_TRUE(Call("SetText", {std::string("device_profile_name_edit"), std::string("PROFILE2")}).ok);
  EXPECT_EQ(ClickAndAnswer("device_profile_edit_save_btn", "confirm_btn"), kNameTakenText);
  EXPECT_EQ(NameAt(0), "profile1");

  ASSERT_TRUE(Call("SetText", {std::string("device_profile_name_edit"), std::string("Work")}).ok);
  ASSERT_TRUE(Call("Click", {std::string("device_profile_edit_save_btn")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return NameAt(0) == "Work"; }));
  EXPECT_EQ(ProfileFile(IdAt(0))["profilename"].asString(), "Work");

  // Deleting the selected first profile selects the next one, which the keyboard loads and
  // saves: the deleted file must not come back.
  const std::string gone = IdAt(0);
  ASSERT_TRUE(Call("Click", {std::string("device_sub_btn")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return ListNames().size() == 2; }));
  EXPECT_FALSE(std::filesystem::exists(ProfilePath(gone)));
  EXPECT_EQ(ListFile()["profileselect"].asInt(), 0);
  EXPECT_EQ(Text("device_profile_name_edit"), "profile2");
  ASSERT_TRUE(Call("Click", {std::string("profile_fun_spread_btn")}).ok);
  EXPECT_EQ(Text("device_profile_combo"), "profile2");
  // A setting saved now goes into the profile in use.
  ASSERT_TRUE(Call("Click", {std::string("system_Op_tab")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return Visible("winlockflag_option"); }));
  const bool locked = Call("IsSelected", {std::string("winlockflag_option")}).values.at(0) == ipc::BusValue(true);
  ASSERT_TRUE(Call("SetSelected", {std::string("winlockflag_option"), !locked}).ok);
  ASSERT_TRUE(WaitUntil([&] {
    return ProfileFile(IdAt(0))["Device"][0]["SystemStages"]["WinFlag"].asInt() == (locked ? 0 : 1);
  }));
  EXPECT_FALSE(std::filesystem::exists(ProfilePath(gone)));
}

TEST_F(ProfileTest, ResetAsksFirstAndObeysTheAnswer) {
  SeedTwoProfiles();
  // The selected profile carries a key of its own that a reset takes away.
  Json::Value quiet = ProfileFile(IdAt(0));
  quiet["Device"][0]["Mine"] = 1;
  ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(ProfilePath(IdAt(0))), quiet));
  StartWithKeyboard();
  OpenMenu();

  EXPECT_EQ(ClickAndAnswer("device_reset_btn", "cancel_btn"), kResetQuestion);
  EXPECT_TRUE(ProfileFile(IdAt(0))["Device"][0].isMember("Mine"));

  EXPECT_EQ(ClickAndAnswer("device_reset_btn", "confirm_btn"), kResetQuestion);
  ASSERT_TRUE(WaitUntil([&] { return !ProfileFile(IdAt(0))["Device"][0].isMember("Mine"); }));
  const Json::Value reset = ProfileFile(IdAt(0));
  EXPECT_EQ(reset["profilename"].asString(), "Quiet");
  EXPECT_EQ(reset["profileUUID"].asString(), IdAt(0));
  // The shipped default's brightness reaches the keyboard.
  EXPECT_TRUE(WaitUntil([&] { return WiredBrightness() == 4; })) << int{WiredBrightness()};
}

TEST_F(ProfileTest, ImportAndExportGoThroughTheFileDialogs) {
  SeedTwoProfiles();
  StartWithKeyboard();
  OpenMenu();

  const std::string exported = root_ + "/Exported.json";
  ASSERT_TRUE(Call("AnswerFileDialog", {exported}).ok);
  ASSERT_TRUE(Call("Click", {std::string("device_export_btn")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(exported); }));
  const Json::Value out = LoadJsonValue(profiles::Utf8ToWide(exported));
  EXPECT_EQ(out, ProfileFile(IdAt(0)));

  // A cancelled dialog does nothing.
  ASSERT_TRUE(Call("AnswerFileDialog", {std::string()}).ok);
  ASSERT_TRUE(Call("Click", {std::string("device_import_btn")}).ok);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Call("AnswerFileDialog", {exported}).ok);
    ASSERT_TRUE(Call("Click", {std::string("device_import_btn")}).ok);
  }
  ASSERT_TRUE(WaitUntil([&] { return ListNames().size() == 4; }));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Quiet", "Loud", "Exported", "Exported(1)"}));
  const Json::Value imported = ProfileFile(IdAt(3));
  EXPECT_EQ(imported["profilename"].asString(), "Exported(1)");
  EXPECT_EQ(imported["Device"], out["Device"]);
  EXPECT_EQ(LoadJsonValue(profiles::Utf8ToWide(exported))["profilename"].asString(), "Quiet");  // source kept

  // A file that is no profile is refused with a message, and the list stays.
  const std::string notAProfile = root_ + "/notes.json";
  ASSERT_TRUE(SaveJsonValue(profiles::Utf8ToWide(notAProfile), Json::Value("text")));
  ASSERT_TRUE(Call("AnswerFileDialog", {notAProfile}).ok);
  EXPECT_EQ(ClickAndAnswer("device_import_btn", "confirm_btn"), "This file is not a profile of this device.");
  EXPECT_EQ(ListNames().size(), 4u);
}

}  // namespace
}  // namespace lumvey::test
