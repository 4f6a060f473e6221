// The lighting panel end to end: lumvey offscreen against the simulated keyboard, each change
// made through the automation interface and checked where it lands: the settings block on the
// simulator's wire, the keyboard's memory, the profile file and the on-screen keyboard.
#include <json/json.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/firmware_model.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

namespace fs = std::filesystem;

// The settings block bytes of the keyboard (26 bytes of profile 0).
enum SettingsByte { kMode = 1, kLight = 2, kSpeedInverted = 3, kFx = 4, kMulti = 5, kRed = 6, kGreen = 7, kBlue = 8 };

class LightingTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(bus_->Plug("keyboard"));
    StartTracedProgram();
    ASSERT_TRUE(WaitUntil([&] { return Visible("light_combo_modeSelect"); })) << "no lighting panel";
    // The page has read the keyboard once: later settings writes are the panel's.
    ASSERT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));
    ASSERT_TRUE(WaitForKeyboardRead());
  }

  bool Ok(const std::string& method, const std::vector<ipc::BusValue>& args) {
    const auto r = Call(method, args);
    EXPECT_TRUE(r.ok) << method << ": " << r.errorMessage;
    return r.ok;
  }

  // The payload of the last settings block write (0x06, 26 bytes) on the wire, or empty.
  std::vector<uint8_t> LastSettingsWrite() const {
    std::vector<uint8_t> found;
    for (const std::string& line : bus_->WireLog()) {
      if (line.rfind("> keyboard ", 0) != 0) continue;
      std::istringstream in(line.substr(11));
      std::vector<uint8_t> bytes;
      unsigned v = 0;
      while (in >> std::hex >> v) bytes.push_back(static_cast<uint8_t>(v));
      if (bytes.size() >= 8 + 26 && bytes[3] == 0x06 && bytes[4] == 26) {
        found.assign(bytes.begin() + 8, bytes.begin() + 8 + 26);
      }
    }
    return found;
  }

  // Waits until the last settings block on the wire has `value` at `byte`.
  bool WireSettles(int byte, uint8_t value) {
    return WaitUntil([&] {
      const auto block = LastSettingsWrite();
      return block.size() == 26 && block[byte] == value;
    });
  }

  // "LightInfo" of the keyboard's profile file (the one profile the data folder holds).
  Json::Value ProfileLight() const {
    const fs::path folder = fs::path(root_) / "data" / "LumveyQT512" / "keyboard";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() != ".Json") continue;
      std::ifstream in(entry.path());
      Json::Value root;
      Json::CharReaderBuilder builder;
      std::string errors;
      if (!Json::parseFromStream(builder, in, &root, &errors)) continue;
      const Json::Value& light = root["Device"][0]["LightInfo"];
      if (light.isObject()) return light;
    }
    return {};
  }

  bool ProfileHas(const char* key, int value) {
    return WaitUntil([&] {
      const Json::Value light = ProfileLight();
      return light.isObject() && light[key].isInt() && light[key].asInt() == value;
    });
  }

  // Pixels of the on-screen keyboard's area that are mostly this colour channel.
  int CountTinted(const std::string& name, int channel) {
    const std::string path = root_ + "/" + name;
    if (!Ok("Screenshot", {path})) return -1;
    QImage image(QString::fromStdString(path));
    if (image.isNull()) return -1;
    int count = 0;
    // The on-screen keyboard fills the upper part of the page.
    const int bottom = image.height() * 55 / 100;
    for (int y = image.height() / 10; y < bottom; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const int v[3] = {c.red(), c.green(), c.blue()};
        const int other = std::max(v[(channel + 1) % 3], v[(channel + 2) % 3]);
        if (v[channel] > 150 && other < 60) ++count;
      }
    }
    return count;
  }
};

TEST_F(LightingTest, ModeSlidersAndColourReachTheWireTheKeyboardAndTheProfile) {
  // Static light (mode 6).
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}}));
  EXPECT_TRUE(WireSettles(kMode, 6));
  EXPECT_TRUE(ProfileHas("SelectItem", 6));
  EXPECT_FALSE(Call("SetValue", {std::string("deng_speed_slider"), int32_t{1}}).ok) << "static light has no speed";

  // Breathing (mode 5): brightness and speed.
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{5}}));
  EXPECT_TRUE(WireSettles(kMode, 5));
  ASSERT_TRUE(Ok("SetValue", {std::string("deng_speed_slider"), int32_t{3}}));
  EXPECT_TRUE(WireSettles(kSpeedInverted, 4 - 3));
  EXPECT_TRUE(ProfileHas("Speed", 3));
  ASSERT_TRUE(Ok("SetValue", {std::string("deng_light_slider"), int32_t{2}}));
  EXPECT_TRUE(WireSettles(kLight, 2));
  EXPECT_TRUE(ProfileHas("Light", 2));

  // An RGB value.
  ASSERT_TRUE(Ok("SetText", {std::string("deng_edit_R"), std::string("12")}));
  EXPECT_TRUE(WireSettles(kRed, 12));
  EXPECT_TRUE(ProfileHas("Red", 12));
  EXPECT_EQ(bus_->Keyboard().Read(sim::Memory::kSettings)[kRed], 12);
}

TEST_F(LightingTest, ColourEditsKeepToTheByteRange) {
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}}));
  ASSERT_TRUE(WireSettles(kMode, 6));
  ASSERT_TRUE(Ok("SetText", {std::string("deng_edit_G"), std::string("300")}));
  EXPECT_TRUE(WireSettles(kGreen, 255));
  EXPECT_EQ(Text("deng_edit_G"), "255");
  ASSERT_TRUE(Ok("SetText", {std::string("deng_edit_G"), std::string("")}));
  EXPECT_TRUE(WireSettles(kGreen, 0));
  EXPECT_EQ(Text("deng_edit_G"), "0");
  ASSERT_TRUE(Ok("SetText", {std::string("deng_edit_B"), std::string("-7")}));
  EXPECT_TRUE(WireSettles(kBlue, 0));
  EXPECT_EQ(Text("deng_edit_B"), "0");
}

TEST_F(LightingTest, PickingAColourEndsSevenColourAndTheKeysFollow) {
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}}));
  ASSERT_TRUE(WireSettles(kMode, 6));
  ASSERT_TRUE(Ok("SetSelected", {std::string("deng_7color_check"), true}));
  ASSERT_TRUE(WireSettles(kMulti, 1));
  // Swatch 5 is blue.
  ASSERT_TRUE(Ok("Click", {std::string("color_option_5")}));
  EXPECT_TRUE(WireSettles(kMulti, 0));
  EXPECT_TRUE(WireSettles(kBlue, 255));
  EXPECT_TRUE(ProfileHas("MultiColor", 0));
  const auto sevenOn = Call("IsSelected", {std::string("deng_7color_check")});
  ASSERT_TRUE(sevenOn.ok);
  EXPECT_FALSE(std::get<bool>(sevenOn.values[0]));
  EXPECT_EQ(Text("deng_edit_R"), "0");
  EXPECT_EQ(Text("deng_edit_B"), "255");

  // The on-screen keyboard shows blue, then red after swatch 0.
  int blue = 0, red = 0;
  EXPECT_TRUE(WaitUntil([&] { return (blue = CountTinted("blue.png", 2)) > 2000; })) << blue << " blue pixels";
  ASSERT_TRUE(Ok("Click", {std::string("color_option_0")}));
  EXPECT_TRUE(WaitUntil([&] { return (red = CountTinted("red.png", 0)) > 2000; })) << red << " red pixels";
  EXPECT_LT(CountTinted("after.png", 2), blue / 10);
}

TEST_F(LightingTest, LayoutFollowsTheMode) {
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{17}}));
  EXPECT_TRUE(WaitUntil([&] { return Visible("light_combo_ZZCCmodeSelect"); }));
  EXPECT_FALSE(Visible("deng_speed_slider"));
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{20}}));
  EXPECT_TRUE(WaitUntil([&] { return Visible("light_combo_custommodeSelect"); }));
  EXPECT_FALSE(Visible("light_combo_ZZCCmodeSelect"));
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{5}}));
  EXPECT_TRUE(WaitUntil([&] { return Visible("deng_same_mode") && Visible("deng_speed_slider"); }));
}

TEST_F(LightingTest, SynchronisingAndAnyDirectChangeAfterwards) {
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}}));
  ASSERT_TRUE(WireSettles(kMode, 6));
  // The button appears with the layout of the new mode: click once it can be reached.
  ipc::BusReply click;
  ASSERT_TRUE(WaitUntil([&] { return (click = Call("Click", {std::string("deng_same_mode")})).ok; }))
      << click.errorMessage << (Visible("MessageText") ? " - message: " + Text("MessageText") : std::string());
  // Steady light is the shared effect 1: the keyboard keeps mode 6, now synchronised.
  EXPECT_TRUE(WaitUntil([&] { return Visible("synchro_device_select"); }));
  const auto on = Call("IsSelected", {std::string("synchro_device_select")});
  ASSERT_TRUE(on.ok);
  EXPECT_TRUE(std::get<bool>(on.values[0]));
  // A direct change ends the synchronisation.
  ASSERT_TRUE(Ok("SetValue", {std::string("deng_light_slider"), int32_t{1}}));
  EXPECT_TRUE(WaitUntil([&] {
    const auto r = Call("IsSelected", {std::string("synchro_device_select")});
    return r.ok && !std::get<bool>(r.values[0]);
  }));
}

}  // namespace
}  // namespace lumvey::test

namespace lumvey::test {
namespace {

TEST_F(LightingTest, ASilentKeyboardLeavesTheWindowAnsweringAndEndsInAMessageNamingTheChange) {
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}}));
  ASSERT_TRUE(WireSettles(kMode, 6));
  std::string error;
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kSilent, &error)) << error;
  // The change returns while the keyboard has not answered: the window shows and keeps it
  // and goes on answering; the transfer waits on the device's own thread.
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{5}}));
  EXPECT_FALSE(Visible("MessageText")) << "the window answered before the keyboard's silence was known";
  EXPECT_TRUE(ProfileHas("SelectItem", 5));
  // While the write is on its way the selector says the device is busy.
  const std::string busy = "Sending to the device\u2026";
  EXPECT_TRUE(WaitUntil([&] { return Text("device_select_name") == busy || Visible("MessageText"); }));
  EXPECT_EQ(Text("device_select_name"), busy);
  // Once the keyboard's silence is known, one message says what did not reach it.
  ASSERT_TRUE(WaitUntil([&] { return Visible("MessageText"); })) << "no message for the lost change";
  EXPECT_NE(Text("MessageText").find("settings change (lighting, DPI, polling rate) did not reach"), std::string::npos) << Text("MessageText");
  EXPECT_TRUE(Call("Click", {std::string("confirm_btn")}).ok);
  EXPECT_TRUE(WaitUntil([&] { return !Visible("MessageText"); }));
  EXPECT_TRUE(WaitUntil([&] { return Text("device_select_name") != busy; }));
  // The keyboard answers again: the next change reaches it.
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kNone, &error)) << error;
  ASSERT_TRUE(Ok("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}}));
  EXPECT_TRUE(WireSettles(kMode, 6));
}

}  // namespace
}  // namespace lumvey::test
