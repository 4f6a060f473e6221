// The mouse's page end to end: lumvey offscreen against the simulated mouse, each change made
// through the automation interface and checked where it lands: the settings record in the
// mouse's memory (profile p at p x 128), the profile file, and the page.
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "devices/mouse_dpi.h"
#include "sim/firmware_model.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

namespace fs = std::filesystem;
using sim::Memory;

// Bytes of a mouse settings record.
enum MouseByte { kPolling = 11, kActiveStage = 12, kStage0 = 14, kStageSize = 9, kScreenWidth = 60 };

class MousePageTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(bus_->Plug(device_));
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return Visible("mouse_device_key_light"); })) << "no mouse page";
    ASSERT_TRUE(Call("Click", {std::string("cursor_Op_tab")}).ok);
    ASSERT_TRUE(WaitUntil([&] { return Visible("DPI_slider_1"); }));
    // The page has read the mouse and its profile: the last stage shows its DPI.
    ASSERT_TRUE(WaitUntil([&] { return std::atoi(Text("DPI_edit_4").c_str()) > Dpi().smallestDpi; }));
  }

  void Ok(const std::string& method, const std::vector<ipc::BusValue>& args) {
    ipc::BusReply r;
    EXPECT_TRUE(WaitUntil([&] { return (r = Call(method, args)).ok; })) << method << ": " << r.errorMessage;
  }
  // The mouse's record of its active profile.
  std::vector<uint8_t> Record() {
    const auto settings = bus_->Mouse().Read(Memory::kSettings);
    const size_t p = settings.empty() ? 0 : settings[0];
    if (settings.size() < (p + 1) * 128) return {};
    return {settings.begin() + static_cast<std::ptrdiff_t>(p * 128), settings.begin() + static_cast<std::ptrdiff_t>(p * 128 + 71)};
  }
  int RecordByte(size_t i) {
    const auto r = Record();
    return i < r.size() ? r[i] : -1;
  }
  int StageSteps(int stage) {
    const auto r = Record();
    const size_t at = kStage0 + kStageSize * static_cast<size_t>(stage) + 2;
    return at + 1 < r.size() ? r[at] | (r[at + 1] << 8) : -1;
  }
  devices::DpiInfo Dpi() { return devices::DpiInfoFromBlock(bus_->Mouse().Read(Memory::kInfo)); }
  std::string device_ = "mouse";
  // A member of the mouse's profile files, wherever the file keeps it.
  std::optional<int> ProfileNumber(const std::string& key) {
    const fs::path folder = fs::path(root_) / "data" / "LumveyQT512" / "mouse";
    if (!fs::exists(folder)) return std::nullopt;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".Json" || entry.path().filename() == "mouse.Json") continue;
      std::ifstream in(entry.path());
      Json::Value root;
      if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) continue;
      if (auto v = Find(root, key)) return v;
    }
    return std::nullopt;
  }
  static std::optional<int> Find(const Json::Value& v, const std::string& key) {
    if (v.isObject()) {
      if (v.isMember(key) && v[key].isIntegral()) return v[key].asInt();
      for (const auto& name : v.getMemberNames()) {
        if (auto r = Find(v[name], key)) return r;
      }
    } else if (v.isArray()) {
      for (const auto& item : v) {
        if (auto r = Find(item, key)) return r;
      }
    }
    return std::nullopt;
  }
};

TEST_F(MousePageTest, AStageSetBySliderOrTypedDpiReachesTheMouseAndShowsItsDpi) {
  const devices::DpiInfo dpi = Dpi();
  const int writes = static_cast<int>(bus_->Mouse().CommandCount(0x06));
  Ok("SetValue", {std::string("DPI_slider_1"), int32_t{20}});
  EXPECT_TRUE(WaitUntil([&] { return StageSteps(1) == 20; }));
  EXPECT_GT(static_cast<int>(bus_->Mouse().CommandCount(0x06)), writes);
  EXPECT_EQ(Text("DPI_edit_1"), std::to_string(devices::StageToDpi(dpi, 20)));

  // A typed DPI is converted as the mouse counts: above 5000 this sensor steps by 200.
  Ok("SetText", {std::string("DPI_edit_2"), std::string("5200")});
  const int typed = devices::DpiToStage(dpi, 5200);
  EXPECT_TRUE(WaitUntil([&] { return StageSteps(2) == typed; }));
  EXPECT_EQ(Text("DPI_edit_2"), std::to_string(devices::StageToDpi(dpi, typed)));
  // Nothing typed counts as the smallest DPI.
  Ok("SetText", {std::string("DPI_edit_2"), std::string("")});
  EXPECT_TRUE(WaitUntil([&] { return StageSteps(2) == 0; }));
  EXPECT_EQ(Text("DPI_edit_2"), std::to_string(dpi.smallestDpi));
}

TEST_F(MousePageTest, TheActiveStageAndThePollingRateAreSentThePointerSettingsOnlyKept) {
  // First, while no write is on its way: the pointer settings go into the profile only.
  const uint32_t writes = bus_->Mouse().CommandCount(0x06);
  Ok("SetValue", {std::string("pointer_speed_slider"), int32_t{7}});
  EXPECT_TRUE(WaitUntil([&] { return ProfileNumber("MouseSpeed") == 7; }));
  Ok("SetValue", {std::string("double_click_slider"), int32_t{640}});
  EXPECT_TRUE(WaitUntil([&] { return ProfileNumber("DoubleClickTime") == 640; }));
  EXPECT_EQ(bus_->Mouse().CommandCount(0x06), writes) << "pointer settings are not the mouse's";

  Ok("SetSelected", {std::string("DPI_select_check_3"), true});
  EXPECT_TRUE(WaitUntil([&] { return RecordByte(kActiveStage) == 3; }));
  Ok("SetSelected", {std::string("polling_rate_option_2"), true});
  EXPECT_TRUE(WaitUntil([&] { return RecordByte(kPolling) == 2; }));
  // The primary screen's size goes with every record (Qt's offscreen screen is 800 x 800).
  EXPECT_EQ(RecordByte(kScreenWidth) | (RecordByte(kScreenWidth + 1) << 8), 800);
  EXPECT_EQ(RecordByte(kScreenWidth + 2) | (RecordByte(kScreenWidth + 3) << 8), 800);
}

TEST_F(MousePageTest, SwitchingAStageOffKeepsItsRowAndSendsIt) {
  Ok("SetSelected", {std::string("DPI_enable_check_4"), false});
  EXPECT_TRUE(WaitUntil([&] { return RecordByte(kStage0 + kStageSize * 4) == 0; }));
  EXPECT_FALSE(Call("SetValue", {std::string("DPI_slider_4"), int32_t{5}}).ok) << "a stage switched off takes no value";
  Ok("SetSelected", {std::string("DPI_enable_check_4"), true});
  EXPECT_TRUE(WaitUntil([&] { return RecordByte(kStage0 + kStageSize * 4) == 1; }));
}

// The only key with the left button cannot be opened for editing; the others can.
TEST_F(MousePageTest, TheOnlyLeftButtonKeyIsNotOpenedForEditing) {
  Ok("Click", {std::string("key_Op_tab")});
  ASSERT_TRUE(WaitUntil([&] { return Visible("keyset_function_combo"); }));
  // The box is modal: the click returns once it is answered, so it runs on a connection of
  // its own while this one reads and answers the box.
  auto second = ipc::BusClient::Connect(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_NE(second, nullptr);
  std::thread clicker([&] {
    second->CallProgram(ipc::kProgramBusName, ipc::kAutomationInterface, "Click", {std::string("key_0")},
                        std::chrono::seconds(30));
  });
  const bool shown = WaitUntil([&] { return Visible("confirm_btn"); });
  const std::string message = Text("MessageText");
  if (shown) Ok("Click", {std::string("confirm_btn")});
  clicker.join();
  ASSERT_TRUE(shown) << "no message";
  EXPECT_EQ(message, "This key cannot be changed: it is the only key with the left button.");
  EXPECT_TRUE(WaitUntil([&] { return !Visible("confirm_btn"); }));
  // The right button opens, and its factory function shows.
  Ok("Click", {std::string("key_1")});
  EXPECT_TRUE(WaitUntil([&] { return Text("keyset_function_combo") == "Default function"; }));
  EXPECT_FALSE(Visible("confirm_btn"));
}

class MouseReceiverTest : public MousePageTest {
 protected:
  void SetUp() override {
    device_ = "mouse-receiver";
    MousePageTest::SetUp();
  }
};

// Through the receiver every change asks first whether the mouse answers; a mouse switched
// off gets nothing, and the page says which change did not reach it.
TEST_F(MouseReceiverTest, ChangesReachTheMouseWhileItAnswersAndAreReportedWhenItIsOff) {
  Ok("SetValue", {std::string("DPI_slider_1"), int32_t{20}});
  EXPECT_TRUE(WaitUntil([&] { return StageSteps(1) == 20; }));
  EXPECT_EQ(bus_->Mouse().LightFrameCount(), 0u) << "no frames go through the receiver";

  ASSERT_TRUE(bus_->SetPeripheralOn(device_, false));
  Ok("SetValue", {std::string("DPI_slider_1"), int32_t{25}});
  ASSERT_TRUE(WaitUntil([&] { return Visible("confirm_btn"); })) << "no message";
  EXPECT_EQ(Text("MessageText"),
            "The settings change (lighting, DPI, polling rate) did not reach the device. Check its cable or receiver "
            "and try again.");
  Ok("Click", {std::string("confirm_btn")});
  EXPECT_EQ(StageSteps(1), 20) << "the mouse kept what it had";
  // The page keeps the user's choice, and the next change reaches the mouse once it is on.
  EXPECT_EQ(Text("DPI_edit_1"), std::to_string(devices::StageToDpi(Dpi(), 25)));
  ASSERT_TRUE(bus_->SetPeripheralOn(device_, true));
  Ok("SetValue", {std::string("DPI_slider_1"), int32_t{30}});
  EXPECT_TRUE(WaitUntil([&] { return StageSteps(1) == 30; }));
}

}  // namespace
}  // namespace lumvey::test
