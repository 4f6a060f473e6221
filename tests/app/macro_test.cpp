// The macro editor end to end: lumvey offscreen against the simulated keyboard, keys typed
// through the automation interface as a user types them, the results read from the macro
// files the editor saves and from the keyboard's memory.
#include <json/json.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "devices/macro_image.h"
#include "profiles/json_file.h"
#include "profiles/macro_event.h"
#include "sim/firmware_model.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

using Clock = std::chrono::steady_clock;

class MacroEditorTest : public ProgramFixture {
 protected:
  std::string Folder() const { return root_ + "/data/LumveyQT512/keyboard/"; }

  bool Ok(const std::string& method, const std::vector<ipc::BusValue>& args) {
    const auto r = Call(method, args);
    if (!r.ok) ADD_FAILURE() << method << ": " << r.errorMessage;
    return r.ok;
  }
  bool Click(const std::string& control) { return Ok("Click", {control}); }
  bool Key(const std::string& key, bool down) { return Ok("Key", {key, down}); }
  void Tap(const std::string& key) {
    Key(key, true);
    Key(key, false);
  }

  // The keyboard's page with its macro tab open.
  void OpenMacroPage() {
    if (!plugged_) {
      ASSERT_TRUE(bus_->Plug("keyboard"));
    }
    plugged_ = true;
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return Visible("device_select"); }));
    // The keyboard's page comes into view a moment after its selector option.
    ASSERT_TRUE(WaitUntil([&] { return Call("Click", {std::string("macro_Op_tab")}).ok; }));
    ASSERT_TRUE(WaitUntil([&] { return Visible("macro_btn_name_add"); }));
  }

  Json::Value Library() const { return profiles::LoadJsonValue(profiles::Utf8ToWide(Folder() + "macro.config")); }
  std::string Guid(int index) const { return Library()["MacroInfo"][index]["Guid"].asString(); }
  std::string MacroPath(int index) const { return Folder() + Guid(index) + ".mac"; }
  Json::Value Events(int index) const {
    return profiles::LoadJsonValue(profiles::Utf8ToWide(MacroPath(index)))["Events"];
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A new macro, selected; `count` macros are then in the library.
  void NewMacro(Json::ArrayIndex count) {
    ASSERT_TRUE(Click("macro_btn_name_add"));
    ASSERT_TRUE(WaitUntil([&] { return Library()["MacroInfo"].size() == count; }));
  }
  void StartRecording() {
    ASSERT_TRUE(Click("macro_btn_starredio"));
    ASSERT_TRUE(WaitUntil([&] { return Visible("macro_btn_stopredio"); }));
  }
  // The stop button is clicked with the mouse, which the recording watches too.
  void StopRecording() {
    ASSERT_TRUE(Click("macro_btn_stopredio"));
    ASSERT_TRUE(WaitUntil([&] { return Visible("macro_btn_starredio"); }));
  }

  // Clicks a control whose handler opens message boxes one after the other (the click is
  // answered once they are closed, so it goes from another connection) and confirms each;
  // the texts of the boxes in order.
  std::vector<std::string> ClickThroughConfirmations(const std::string& control, int boxes) {
    std::thread clicker([control] {
      auto other = ipc::BusClient::Connect(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
      if (other == nullptr) return ADD_FAILURE() << "no bus";
      EXPECT_TRUE(other->CallProgram(ipc::kProgramBusName, ipc::kAutomationInterface, "Click", {control},
                                     std::chrono::seconds(30)).ok);
    });
    std::vector<std::string> texts;
    for (int i = 0; i < boxes; ++i) {
      const std::string before = texts.empty() ? std::string() : texts.back();
      // The next box is up once its text differs from the one just confirmed.
      if (!WaitUntil([&] { return Visible("confirm_btn") && Text("MessageText") != before; })) {
        ADD_FAILURE() << "box " << i + 1 << " did not come";
        break;
      }
      texts.push_back(Text("MessageText"));
      EXPECT_TRUE(Click("confirm_btn"));
    }
    EXPECT_TRUE(WaitUntil([&] { return !Visible("confirm_btn"); }));
    clicker.join();
    return texts;
  }

  bool plugged_ = false;
};

std::vector<std::pair<int, bool>> Keys(const Json::Value& events) {
  std::vector<std::pair<int, bool>> k;
  for (const auto& e : events) k.emplace_back(e["Button"].asInt(), e["Action"].asString() == "down");
  return k;
}

long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

TEST_F(MacroEditorTest, RecordingStoresTheMeasuredPauseOneDownPerHeldKeyAndNoStopClick) {
  OpenMacroPage();
  NewMacro(1);
  StartRecording();
  // A held key repeats its press; the macro keeps one press and one release.
  for (int i = 0; i < 4; ++i) Key("KEY_A", true);
  const auto upSent = Clock::now();
  Key("KEY_A", false);
  const auto upAnswered = Clock::now();
  // The user's pause between the keys: this is the input, not a wait for the program.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const auto downSent = Clock::now();
  Key("KEY_B", true);
  const auto downAnswered = Clock::now();
  Key("KEY_B", false);
  StopRecording();  // a left click on the stop button: no row

  ASSERT_TRUE(WaitUntil([&] { return Events(0).size() == 4; })) << Events(0).toStyledString();
  const Json::Value events = Events(0);
  EXPECT_EQ(Keys(events), (std::vector<std::pair<int, bool>>{{4, true}, {4, false}, {5, true}, {5, false}}));
  // The release of A was taken before its call was answered and the press of B after its
  // call was sent, so the stored pause lies between these two measured spans.
  const long long stored = std::stoll(events[1]["Delay"].asString());
  EXPECT_GE(stored, Ms(downSent - upAnswered) - 1);
  EXPECT_LE(stored, Ms(downAnswered - upSent) + 1);
  EXPECT_EQ(events[3]["Delay"].asString(), "0");
}

TEST_F(MacroEditorTest, LeavingTheMacroTabEndsTheRecordingAndSavesIt) {
  OpenMacroPage();
  NewMacro(1);
  StartRecording();
  Tap("KEY_CAPSLOCK");  // a lock key is recorded too (and still reaches the window)
  // The click on the tab is recorded as any click is (the hook sees it before the tab
  // does); the tab change then ends the recording and saves.
  ASSERT_TRUE(Click("key_Op_tab"));
  ASSERT_TRUE(WaitUntil([&] { return Events(0).size() == 4; })) << Events(0).toStyledString();
  EXPECT_EQ(Keys(Events(0)), (std::vector<std::pair<int, bool>>{{0x39, true}, {0x39, false}, {1, true}, {1, false}}));
  EXPECT_EQ(Events(0)[3]["Type"].asInt(), 1);
  // Back on the tab the editor is idle: typing records nothing.
  ASSERT_TRUE(Click("macro_Op_tab"));
  ASSERT_TRUE(WaitUntil([&] { return Visible("macro_btn_starredio"); }));
  EXPECT_FALSE(Visible("macro_btn_stopredio"));
}

TEST_F(MacroEditorTest, InsertBeforeWithoutPausesLandsInOrderBeforeTheSelectedRow) {
  OpenMacroPage();
  NewMacro(1);
  StartRecording();
  Tap("KEY_A");
  Tap("KEY_B");
  Key("KEY_C", true);
  StopRecording();
  Key("KEY_C", false);  // after the recording: not part of the macro
  ASSERT_TRUE(WaitUntil([&] { return Events(0).size() == 5; }));

  ASSERT_TRUE(Ok("SelectItem", {std::string("macro_action_list"), int32_t{1}}));
  ASSERT_TRUE(Ok("RightClick", {std::string("macro_action")}));
  ASSERT_TRUE(WaitUntil([&] { return Visible("redio_previous_ignore_time"); }));
  ASSERT_TRUE(Click("redio_previous_ignore_time"));
  ASSERT_TRUE(WaitUntil([&] { return Visible("macro_btn_stopredio"); }));
  Tap("KEY_1");
  Key("KEY_2", true);
  StopRecording();
  Key("KEY_2", false);

  ASSERT_TRUE(WaitUntil([&] { return Events(0).size() == 8; }));
  const Json::Value events = Events(0);
  // Rows 2, 3 and 4 (indexes 1..3) are the new ones in order; the old row 2 is row 5.
  EXPECT_EQ(Keys(events), (std::vector<std::pair<int, bool>>{
                              {4, true}, {30, true}, {30, false}, {31, true}, {4, false}, {5, true}, {5, false}, {6, true}}));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(events[i]["Delay"].asString(), "0") << i;
}

TEST_F(MacroEditorTest, ASavedMacroReadsBackIdenticallyAndExportsAndImportsUnchanged) {
  OpenMacroPage();
  NewMacro(1);
  StartRecording();
  Tap("KEY_LEFTCTRL");
  Tap("KEY_ENTER");
  StopRecording();
  ASSERT_TRUE(WaitUntil([&] { return Events(0).size() == 4; }));
  const std::string saved = Bytes(MacroPath(0));
  // Revert reloads the file into the rows; saving them writes the same file again.
  ASSERT_TRUE(Click("macro_btn_cancel"));
  ASSERT_TRUE(Click("macro_btn_save"));
  EXPECT_EQ(Bytes(MacroPath(0)), saved);

  const std::string exported = root_ + "/Combo.mac";
  ASSERT_TRUE(Call("AnswerFileDialog", {exported}).ok);
  ASSERT_TRUE(Click("macro_btn_export"));
  EXPECT_EQ(Bytes(exported), saved);
  ASSERT_TRUE(Call("AnswerFileDialog", {exported}).ok);
  ASSERT_TRUE(Click("macro_btn_import"));
  ASSERT_TRUE(WaitUntil([&] { return Library()["MacroInfo"].size() == 2; }));
  EXPECT_EQ(Library()["MacroInfo"][1]["MacroName"].asString(), "Combo");
  ASSERT_TRUE(Click("macro_btn_save"));  // the imported macro, now selected
  EXPECT_EQ(Events(1), Events(0));
}

TEST_F(MacroEditorTest, DeletingAMacroGivesItsKeysTheirDefaultInEveryProfileAndWritesTheKeyboard) {
  OpenMacroPage();
  NewMacro(1);
  NewMacro(2);
  StartRecording();  // macro_2, selected after its making
  Tap("KEY_Z");
  StopRecording();
  ASSERT_TRUE(WaitUntil([&] { return Events(1).size() == 2; }));
  ASSERT_TRUE(Ok("Quit", {}));
  ASSERT_EQ(WaitExit(programPid_), 0);
  programPid_ = -1;

  // Two profiles whose keys play both macros: key 0 macro_2 (number 1), key 1 macro_1 (0).
  Json::Value list = profiles::LoadJsonValue(profiles::Utf8ToWide(Folder() + "ProfileList.ini"));
  ASSERT_EQ(list["profilelist"].size(), 1u);
  const std::string first = Folder() + list["profilelist"][0]["profileUUID"].asString() + ".Json";
  Json::Value profile = profiles::LoadJsonValue(profiles::Utf8ToWide(first));
  Json::Value& keys = profile["Device"][0]["KeyList"];
  ASSERT_GE(keys.size(), 3u);
  const Json::Int64 defaultOfKey1 = keys[1]["DefaultAssignment"].asInt64();
  keys[0]["Assignment"] = 0x700100;
  keys[1]["Assignment"] = 0x700000;
  ASSERT_TRUE(profiles::SaveJsonValue(profiles::Utf8ToWide(first), profile));
  Json::Value second = profile;
  second["profileUUID"] = "second";
  second["profilename"] = "second";
  second["Device"][0]["KeyList"][2]["Assignment"] = 0x710000;
  ASSERT_TRUE(profiles::SaveJsonValue(profiles::Utf8ToWide(Folder() + "second.Json"), second));
  Json::Value entry;
  entry["profilename"] = "second";
  entry["profileUUID"] = "second";
  list["profilelist"].append(entry);
  ASSERT_TRUE(profiles::SaveJsonValue(profiles::Utf8ToWide(Folder() + "ProfileList.ini"), list));

  OpenMacroPage();
  const uint32_t macroWrites = bus_->Keyboard().CommandCount(0x15);
  ASSERT_TRUE(Ok("SelectItem", {std::string("macro_name_list"), int32_t{0}}));
  // "Delete the macro?", then "keys of this profile use it: delete anyway?"
  const auto texts = ClickThroughConfirmations("macro_btn_name_sub", 2);
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_TRUE(WaitUntil([&] { return Library()["MacroInfo"].size() == 1; }));

  const Json::Value kept = profiles::LoadJsonValue(profiles::Utf8ToWide(first))["Device"][0]["KeyList"];
  EXPECT_EQ(kept[0]["Assignment"].asInt64(), 0x700000);  // macro_2 moved down to number 0
  EXPECT_EQ(kept[1]["Assignment"].asInt64(), defaultOfKey1);
  const Json::Value other = profiles::LoadJsonValue(profiles::Utf8ToWide(Folder() + "second.Json"))["Device"][0]["KeyList"];
  EXPECT_EQ(other[0]["Assignment"].asInt64(), 0x700000);
  EXPECT_EQ(other[1]["Assignment"].asInt64(), defaultOfKey1);
  EXPECT_EQ(other[2]["Assignment"].asInt64(), other[2]["DefaultAssignment"].asInt64());

  // The key table went to the keyboard with the macro it plays: macro_2's events.
  ASSERT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x15) > macroWrites; }));
  const auto recorded = profiles::ParseMacroEvents(profiles::LoadJsonValue(profiles::Utf8ToWide(MacroPath(0))), true);
  ASSERT_EQ(recorded.size(), 2u);
  const std::vector<std::vector<profiles::MacroEvent>> used = {recorded};
  const auto image = devices::BuildMacroImage(used);
  ASSERT_TRUE(image.has_value());
  ASSERT_TRUE(WaitUntil([&] {
    const auto memory = bus_->Keyboard().Read(sim::Memory::kMacro);
    return memory.size() >= image->size() && std::equal(image->begin(), image->end(), memory.begin());
  }));
}

}  // namespace
// The key panel's macro list follows the macro tab while a key stays open there.
TEST_F(MacroEditorTest, TheKeyPanelListsAMacroMadeWhileAKeyIsOpen) {
  OpenMacroPage();
  ASSERT_TRUE(Click("key_Op_tab"));
  ASSERT_TRUE(WaitUntil([&] { return Call("Click", {std::string("key_64")}).ok; }));
  ASSERT_TRUE(WaitUntil([&] { return Visible("keyset_function_combo"); }));
  ASSERT_TRUE(WaitUntil([&] { return Call("SelectItem", {std::string("keyset_function_combo"), int32_t{9}}).ok; }));
  EXPECT_FALSE(Call("SelectItem", {std::string("keyset_macro_combo"), int32_t{0}}).ok);  // no macro yet
  ASSERT_TRUE(Click("macro_Op_tab"));
  ASSERT_TRUE(WaitUntil([&] { return Visible("macro_btn_name_add"); }));
  NewMacro(1);
  ASSERT_TRUE(Click("key_Op_tab"));
  ASSERT_TRUE(WaitUntil([&] { return Call("SelectItem", {std::string("keyset_function_combo"), int32_t{9}}).ok; }));
  EXPECT_TRUE(WaitUntil([&] { return Call("SelectItem", {std::string("keyset_macro_combo"), int32_t{0}}).ok; }));
}

}  // namespace lumvey::test
