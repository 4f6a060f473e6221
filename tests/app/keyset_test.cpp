// The key assignment panel end to end: lumvey offscreen against the simulated keyboard.
// A key clicked on the picture opens in the panel; a media key, a key combination and a
// captured key (typed through the automation's Key, as the Qt host delivers it) each reach
// the keyboard's key table when the profile is saved, macros first when a key uses one, and
// land in the profile file; a macro image too large for the keyboard shows its message and
// the key goes back to its factory function.
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/text/utf8.h"
#include "profiles/macro_library.h"
#include "sim/firmware_model.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKeyA = 64;  // "key_64" on the picture: the A key

uint32_t Packed(uint8_t type, uint8_t p1, uint8_t p2) { return (uint32_t{type} << 16) | (uint32_t{p1} << 8) | p2; }

class KeySetTest : public ProgramFixture {
 protected:
  // Starts the program with the keyboard plugged in and the key panel on screen.
  void OpenKeyPanel() {
    StartTracedProgram();
    ASSERT_TRUE(bus_->Plug("keyboard"));
    ASSERT_TRUE(WaitUntil([&] { return Visible("key_64"); }));
    ASSERT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));
    ASSERT_TRUE(WaitForKeyboardRead());
    ASSERT_TRUE(Call("Click", {std::string("key_Op_tab")}).ok);
    ASSERT_TRUE(WaitUntil([&] { return Visible("keyset_function_combo"); }));
  }
  void ClickKey(int position) { Click("key_" + std::to_string(position)); }
  // A control that has just come into view is laid out at the next paint: each call waits
  // until the control can be reached, as a user would.
  void Select(const std::string& combo, int index) {
    ipc::BusReply r;
    EXPECT_TRUE(WaitUntil([&] { return (r = Call("SelectItem", {combo, int32_t{index}})).ok; }))
        << combo << ": " << r.errorMessage;
  }
  void Click(const std::string& control) {
    ipc::BusReply r;
    EXPECT_TRUE(WaitUntil([&] { return (r = Call("Click", {control})).ok; })) << control << ": " << r.errorMessage;
  }
  void Key(const std::string& name) {
    ASSERT_TRUE(Call("Key", {name, true}).ok) << name;
    ASSERT_TRUE(Call("Key", {name, false}).ok) << name;
  }

  // The keyboard's key table as the host wrote it, one triple per slot.
  std::vector<std::array<uint8_t, 3>> KeyTable() {
    const auto bytes = bus_->Keyboard().Read(sim::Memory::kKeyTable);
    std::vector<std::array<uint8_t, 3>> out;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) out.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return out;
  }
  bool TableHolds(uint8_t type, uint8_t p1, uint8_t p2) {
    for (const auto& slot : KeyTable()) {
      if (slot == std::array<uint8_t, 3>{type, p1, p2}) return true;
    }
    return false;
  }

  // The keyboard's data folder (the one holding its profile files).
  std::string DeviceFolder() {
    for (const auto& entry : fs::recursive_directory_iterator(root_ + "/data")) {
      // The keyboard's folder (the mouse's page keeps profiles of its own).
      if (entry.path().extension() == ".Json" && entry.path().filename() != "keyboard.Json" &&
          entry.path().parent_path().filename() == "keyboard") {
        return entry.path().parent_path().string();
      }
    }
    return {};
  }
  // The assignment of `position` in the profile files of the keyboard (-1 when none says).
  int64_t ProfileAssignment(int position) {
    const std::string folder = DeviceFolder();
    if (folder.empty()) return -1;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".Json") continue;
      std::ifstream in(entry.path());
      Json::Value root;
      if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) continue;
      // The key list of the profile entry, wherever the file keeps it.
      std::function<int64_t(const Json::Value&)> find = [&](const Json::Value& v) -> int64_t {
        if (v.isObject()) {
          if (v.isMember("KeyList") && v["KeyList"].isArray() && v["KeyList"].size() > static_cast<unsigned>(position)) {
            return v["KeyList"][position]["Assignment"].asInt64();
          }
          for (const auto& name : v.getMemberNames()) {
            if (int64_t found = find(v[name]); found >= 0) return found;
          }
        } else if (v.isArray()) {
          for (const auto& e : v) {
            if (int64_t found = find(e); found >= 0) return found;
          }
        }
        return -1;
      };
      if (int64_t found = find(root); found >= 0) return found;
    }
    return -1;
  }

  // Writes a macro of `events` key presses into the keyboard's library.
  void AddMacro(int events) {
    profiles::CMacroLibrary library;
    library.SetDataFolder(text::FromUtf8(DeviceFolder() + "/"));
    library.LoadMacroList();
    ASSERT_FALSE(library.NewMacro().empty());
    library.Select(static_cast<int>(library.Items().size()) - 1);
    std::vector<profiles::MacroRow> rows;
    for (int i = 0; i < events; ++i) {
      rows.push_back({L"10", profiles::MacroEvent{i % 2 == 0, 0x04, 10, 10}});
    }
    ASSERT_TRUE(library.SaveMacroFile(rows));
  }

  // The first report to the keyboard with command `code` (report id, two checksum bytes,
  // then the code).
  size_t IndexOfCommand(uint8_t code) {
    const auto log = bus_->WireLog();
    char wanted[4];
    std::snprintf(wanted, sizeof wanted, "%02x", code);
    const std::string prefix = "> keyboard 04 ";
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind(prefix, 0) == 0 && log[i].size() >= prefix.size() + 11 &&
          log[i].compare(prefix.size() + 6, 2, wanted) == 0) {
        return i;
      }
    }
    return SIZE_MAX;
  }
};

TEST_F(KeySetTest, AMediaKeyAndACombinationReachTheKeyTableAndTheProfileOnSave) {
  OpenKeyPanel();
  ClickKey(kKeyA);
  // The factory function shows as the default page.
  EXPECT_TRUE(WaitUntil([&] { return Text("keyset_function_combo") == "Default function"; }));
  Select("keyset_function_combo", 7);  // media key
  Select("keyset_media_combo", 6);     // volume up (0x00E9)
  const uint32_t writesBefore = bus_->Keyboard().CommandCount(0x09);
  Click("key_butt_prosave");
  ASSERT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x09) > writesBefore; }));
  EXPECT_TRUE(WaitUntil([&] { return TableHolds(0x30, 0xE9, 0x00); }));
  EXPECT_TRUE(WaitUntil([&] { return ProfileAssignment(kKeyA) == Packed(0x30, 0xE9, 0x00); }));

  // Another key: right Ctrl + C from the combination list; the media key stays.
  ClickKey(kKeyA + 1);
  Select("keyset_function_combo", 11);
  Select("keyset_combokey_combo", 4);
  Click("key_butt_prosave");
  ASSERT_TRUE(WaitUntil([&] { return TableHolds(0x20, 0x10, 0x06); }));
  EXPECT_TRUE(TableHolds(0x30, 0xE9, 0x00));
  EXPECT_TRUE(WaitUntil([&] { return ProfileAssignment(kKeyA + 1) == Packed(0x20, 0x10, 0x06); }));
  // Opening the first key again shows its media key.
  ClickKey(kKeyA);
  EXPECT_EQ(Text("keyset_function_combo"), "Media key");
  EXPECT_EQ(Text("keyset_media_combo"), "Volume up");
}

TEST_F(KeySetTest, ACapturedKeyIsThePhysicalKeyWithTheModifierOfEitherHand) {
  OpenKeyPanel();
  ClickKey(kKeyA);
  Select("keyset_function_combo", 6);  // keyboard key
  Click("keyset_keyboard_text_edit");  // focus: key capture starts
  Key("KEY_RIGHTSHIFT");               // selects Shift, like left Shift
  Key("KEY_Q");                        // the key at Q's place, whatever the layout
  EXPECT_EQ(Text("keyset_keyboard_text_edit"), "Q");
  EXPECT_TRUE(std::get<bool>(Call("IsSelected", {std::string("key_ComBox_check_2")}).values.at(0)));
  // Nothing is sent until it is applied and saved.
  EXPECT_FALSE(TableHolds(0x20, 0x02, 0x14));
  Click("key_butt_keysave");
  Click("key_butt_prosave");
  ASSERT_TRUE(WaitUntil([&] { return TableHolds(0x20, 0x02, 0x14); }));
  EXPECT_TRUE(WaitUntil([&] { return ProfileAssignment(kKeyA) == Packed(0x20, 0x02, 0x14); }));
}

TEST_F(KeySetTest, AModifierOptionAppliesAtOnceCancelAndDefault) {
  OpenKeyPanel();
  ClickKey(kKeyA);
  Select("keyset_function_combo", 6);
  Click("keyset_keyboard_text_edit");
  Key("KEY_F5");
  Click("key_butt_keysave");
  // Choosing Alt applies at once: Alt + F5 is saved without pressing Apply again.
  ipc::BusReply r;
  EXPECT_TRUE(WaitUntil([&] { return (r = Call("SetSelected", {std::string("key_ComBox_check_3"), true})).ok; }))
      << r.errorMessage;
  Click("key_butt_prosave");
  ASSERT_TRUE(WaitUntil([&] { return TableHolds(0x20, 0x04, 0x3E); }));
  // A captured key becomes the panel's current record (sent only when applied): Cancel
  // shows it and disables the buttons until the next change.
  Click("keyset_keyboard_text_edit");
  Key("KEY_G");
  EXPECT_EQ(Text("keyset_keyboard_text_edit"), "G");
  Click("key_butt_keycancel");
  EXPECT_EQ(Text("keyset_keyboard_text_edit"), "G");
  EXPECT_FALSE(Call("Click", {std::string("key_butt_keysave")}).ok);
  EXPECT_FALSE(TableHolds(0x20, 0x04, 0x0A));
  // Default shows the factory assignment and enables the buttons; Apply and Save store it.
  Click("key_butt_keydefalut");
  EXPECT_EQ(Text("keyset_function_combo"), "Default function");
  Click("key_butt_keysave");
  Click("key_butt_prosave");
  EXPECT_TRUE(WaitUntil([&] { return ProfileAssignment(kKeyA) == Packed(0x20, 0x00, 0x04); }));
}

TEST_F(KeySetTest, AMacroKeyWritesTheMacroImageBeforeTheKeyTable) {
  OpenKeyPanel();
  AddMacro(4);
  ClickKey(kKeyA);  // opening a key reads the macro list again
  Select("keyset_function_combo", 9);
  Select("keyset_macro_combo", 0);
  Select("keyset_macro_over_combo", 0);
  bus_->ClearWireLog();
  Click("key_butt_prosave");
  ASSERT_TRUE(WaitUntil([&] { return TableHolds(0x70, 0x00, 0x00); }));
  const size_t macro = IndexOfCommand(0x15), table = IndexOfCommand(0x09);
  ASSERT_NE(macro, SIZE_MAX);
  ASSERT_NE(table, SIZE_MAX);
  EXPECT_LT(macro, table);
  EXPECT_TRUE(WaitUntil([&] { return ProfileAssignment(kKeyA) == Packed(0x70, 0, 0); }));
}

TEST_F(KeySetTest, MacrosTooLargeForTheKeyboardAreReportedAndTheKeyGoesBackToItsDefault) {
  // One unit of macro memory (128 bytes): a macro of 40 events does not fit.
  ASSERT_TRUE(bus_->Keyboard().Poke(sim::Memory::kInfo, 6, {1}));
  OpenKeyPanel();
  AddMacro(40);
  ClickKey(kKeyA);
  Select("keyset_function_combo", 9);
  Select("keyset_macro_combo", 0);
  Select("keyset_macro_over_combo", 1);
  const uint32_t tableWrites = bus_->Keyboard().CommandCount(0x09);
  const uint32_t macroWrites = bus_->Keyboard().CommandCount(0x15);
  // The box is modal: the click returns once it is answered, so it runs on a connection of
  // its own while this one reads and answers the box.
  auto second = ipc::BusClient::Connect(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_NE(second, nullptr);
  std::thread saver([&] {
    second->CallProgram(ipc::kProgramBusName, ipc::kAutomationInterface, "Click", {std::string("key_butt_prosave")},
                        std::chrono::seconds(30));
  });
  const bool shown = WaitUntil([&] { return Visible("confirm_btn"); });
  // 16 + 2 + 4 + 40 × 4 = 182 bytes: 54 over, (54 / 4) + 1 = 14 events too many.
  const std::string message = Text("MessageText");
  if (shown) Click("confirm_btn");
  saver.join();
  ASSERT_TRUE(shown);
  EXPECT_NE(message.find("14"), std::string::npos) << message;
  EXPECT_EQ(bus_->Keyboard().CommandCount(0x09), tableWrites);
  EXPECT_EQ(bus_->Keyboard().CommandCount(0x15), macroWrites);
  // The key shows its factory function again.
  EXPECT_TRUE(WaitUntil([&] { return Text("keyset_function_combo") == "Default function"; }));
}

}  // namespace
}  // namespace lumvey::test
