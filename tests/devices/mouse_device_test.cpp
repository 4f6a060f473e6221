// The mouse device object against the simulated mouse, through the real HID path, by cable and
// through its receiver: identity, layout and DPI limits, the settings block, key table, macros
// and shoot image (each step of a receiver transfer behind a link probe), light frames and
// notifications.
#include <atomic>

#include "device_link/commands.h"
#include "devices/macro_image.h"
#include "platform/text/utf8.h"
#include "tests/devices/mouse_fixture.h"

namespace lumvey::test {

using namespace lumvey::profiles;
namespace {

using devices::DeviceNotification;
using devices::NotificationLink;
using sim::Memory;

class MouseDeviceTest : public MouseFixture, public ::testing::WithParamInterface<bool> {};

class CountingPage final : public devices::IDevicePage {
 public:
  void ScheduleResync(std::chrono::milliseconds) override { resyncs.fetch_add(1); }
  std::atomic<int> resyncs{0};
};

KeyAssignmentRecord Assign(KeyAssignmentRecord r, uint8_t type, uint8_t code1, uint8_t code2) {
  r.Type = type;
  r.Code1 = code1;
  r.Code2 = code2;
  return r;
}

// The codes sent, with every packet of a chunked transfer folded into one entry.
std::vector<uint8_t> Folded(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> out;
  for (uint8_t c : codes) {
    if (out.empty() || out.back() != c || c == link::kCmdLinkProbe) out.push_back(c);
  }
  return out;
}

TEST_F(MouseDeviceTest, ReadsIdentityLayoutAndDpiLimits) {
  auto& mouse = AttachMouse();
  ASSERT_TRUE(mouse.ReadIdentityAndLayout());
  EXPECT_EQ(mouse.KeyCount(), 8);
  const auto slots = mouse.KeySlots();
  for (int j = 0; j < 8; ++j) EXPECT_EQ(slots[j], j) << "position " << j;
  for (int j = 8; j < devices::kKeyPositionCount; ++j) EXPECT_EQ(slots[j], devices::kNoSlot) << "position " << j;
  EXPECT_EQ(mouse.Dpi(), (devices::DpiInfo{0x3325, 100, 74, 100}));
  EXPECT_EQ(mouse.LedCount(), 15u);
  EXPECT_EQ(Folded(SentCodes()), (std::vector<uint8_t>{0x01, 0x03, 0x07, 0x02}));
}

// The settings block by cable and through the receiver: the probe goes before begin, before
// the write and before end only through the receiver.
TEST_P(MouseDeviceTest, WritesTheSettingsBlock) {
  const bool receiver = GetParam();
  auto& mouse = AttachMouse(receiver);
  ASSERT_TRUE(mouse.ReadIdentityAndLayout());
  mouse.LoadNameLists();
  mouse.LoadProfile();  // the shipped default profile: five stages 4, 8, 16, 32, 48
  mouse.SetScreenSize(2560, 1440);
  auto light = mouse.GetLightSettings();
  light.SelectItem = 12;  // a host effect: the mouse gets mode 0's code
  mouse.SetLightSettings(light);
  devices::DpiStageRecord stage{1, 0, 500, 500, 9, 8, 7};  // past the largest stage, 74
  mouse.SetStage(3, stage);
  mouse.SetActiveStage(3);
  mouse.SetPollingIndex(2);
  bus_->ClearWireLog();

  EXPECT_EQ(mouse.WriteSettings(0, 0), 1);
  EXPECT_EQ(mouse.LastWrite().Worst(), link::kOk);
  const std::vector<uint8_t> expected =
      receiver ? std::vector<uint8_t>{0xAA, 0x01, 0xAA, 0x06, 0xAA, 0x02} : std::vector<uint8_t>{0x01, 0x06, 0x02};
  EXPECT_EQ(Folded(SentCodes()), expected);
  const auto memory = bus_->Mouse().Read(Memory::kSettings);
  EXPECT_EQ(memory[1], 0);  // mode 0's code
  EXPECT_EQ(memory[11], 2);
  EXPECT_EQ(memory[12], 3);
  EXPECT_EQ(memory[14 + 9 * 3 + 2], 74);  // bounded to the largest stage
  EXPECT_EQ(memory[14 + 9 * 3 + 6], 9);
  EXPECT_EQ(memory[14 + 9 * 4 + 2], 48);
  EXPECT_EQ(memory[59], 1);
  EXPECT_EQ(memory[60] | memory[61] << 8, 2560);
  EXPECT_EQ(memory[62] | memory[63] << 8, 1440);
  // The shipped profile selects its first correction entry ("off": 0, 0).
  EXPECT_EQ(memory[64], 0);
  const auto mirror = mouse.SettingsMirror();
  EXPECT_TRUE(std::equal(mirror.begin(), mirror.begin() + 66, memory.begin()));
}

TEST_P(MouseDeviceTest, WritesKeysMacrosAndShoot) {
  const bool receiver = GetParam();
  WriteMacros(3);
  auto& mouse = AttachMouse(receiver);
  ASSERT_TRUE(mouse.ReadIdentityAndLayout());
  mouse.LoadProfile();
  auto keys = mouse.Keys();
  ASSERT_EQ(keys.size(), size_t{devices::kMouseKeyPositions});
  keys[3] = Assign(keys[3], 0x70, 2, 0);   // back plays macro 2
  keys[4] = Assign(keys[4], 0x71, 0, 3);   // forward plays macro 0
  keys[9] = Assign(keys[9], 0x70, 1, 0);   // wheel down has no slot on this mouse
  mouse.SetKeys(keys);
  bus_->ClearWireLog();

  const devices::ChangeResult r = mouse.WriteKeysWithMacros();
  EXPECT_TRUE(r.Ok()) << r.transfer;
  const auto table = bus_->Mouse().Read(Memory::kKeyTable);
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + 9, table.begin() + 15), (std::vector<uint8_t>{0x70, 0, 0, 0x71, 1, 3}));
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 3), (std::vector<uint8_t>{0x10, 0x01, 0x00}));
  const auto macros = bus_->Mouse().Read(Memory::kMacro);
  EXPECT_EQ(macros[4], 2);  // two macros: 2 then 0
  const std::vector<uint8_t> probe = receiver ? std::vector<uint8_t>{0xAA} : std::vector<uint8_t>{};
  std::vector<uint8_t> expected;
  for (uint8_t code : {0x03, 0x01, 0x15, 0x02, 0x03, 0x01, 0x09, 0x02}) {
    expected.insert(expected.end(), probe.begin(), probe.end());
    expected.push_back(code);
  }
  EXPECT_EQ(Folded(SentCodes()), expected);

  // Four shoot files, one of them empty and one missing: four sequences all the same.
  for (int gun = 0; gun < 2; ++gun) {
    std::filesystem::copy_file(std::string(LUMVEY_SOURCE_DIR) + "/DefaultData/ShootData_" + std::to_string(gun) + ".Shoot",
                               folder_ + "ShootData_" + std::to_string(gun) + ".Shoot");
  }
  WriteJson(folder_ + "ShootData_2.Shoot", Json::Value(Json::objectValue));
  bus_->ClearWireLog();
  EXPECT_EQ(mouse.WriteShootData(), 1);
  const auto shoot = bus_->Mouse().Read(Memory::kShoot);
  const size_t length = 16 + 8 + 2 * (4 + 180 * 4) + 2 * 4;
  EXPECT_EQ(shoot[0], 0xAA);
  EXPECT_EQ(shoot[1], 0x55);
  EXPECT_EQ(shoot[2] | shoot[3] << 8, length);
  EXPECT_EQ(shoot[4], 4);
  const auto block = [&](int n) { return shoot[16 + 2 * n] | shoot[17 + 2 * n] << 8; };
  EXPECT_EQ(shoot[block(0)], 180);
  EXPECT_EQ(shoot[block(1)], 180);
  EXPECT_EQ(shoot[block(2)] | shoot[block(2) + 1] << 8, 0);
  EXPECT_EQ(shoot[block(3)] | shoot[block(3) + 1] << 8, 0);
  EXPECT_EQ(block(3), block(2) + 4);
  // The shoot write goes in 56-byte chunks through the receiver too.
  const auto packets = Sent(link::kCmdWriteShoot);
  ASSERT_EQ(packets.size(), (length + 55) / 56);
  EXPECT_EQ(packets[0].bytes[4], 56);
  std::vector<uint8_t> shootCodes;
  for (uint8_t code : {0x03, 0x01, 0x17, 0x02}) {
    shootCodes.insert(shootCodes.end(), probe.begin(), probe.end());
    shootCodes.push_back(code);
  }
  EXPECT_EQ(Folded(SentCodes()), shootCodes);
}

INSTANTIATE_TEST_SUITE_P(CableAndReceiver, MouseDeviceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Receiver" : "Cable"; });

// With the mouse off its receiver answers the probe with 0xAA: nothing is begun or written,
// the results say so and the mirror stays.
TEST_F(MouseDeviceTest, ASilentMouseBehindTheReceiverGetsNothing) {
  WriteMacros(2);
  auto& mouse = AttachMouse(true);
  ASSERT_TRUE(mouse.ReadIdentityAndLayout());
  mouse.LoadProfile();
  ASSERT_EQ(mouse.WriteSettings(0, 0), 1);
  const auto mirror = mouse.SettingsMirror();
  auto keys = mouse.Keys();
  keys[1] = Assign(keys[1], 0x70, 1, 0);
  mouse.SetKeys(keys);
  const auto before = bus_->Mouse().Read(Memory::kSettings);
  ASSERT_TRUE(bus_->SetPeripheralOn("mouse-receiver", false));
  bus_->ClearWireLog();

  auto light = mouse.GetLightSettings();
  light.Red = static_cast<uint8_t>(light.Red + 1);
  mouse.SetLightSettings(light);
  EXPECT_EQ(mouse.WriteSettings(0, 0), 0);
  EXPECT_EQ(mouse.WriteCurrentKeyTable(), 0);
  EXPECT_EQ(mouse.WriteMacros(mouse.CollectUsedMacros()), 0);  // unreachable at the start
  EXPECT_EQ(mouse.WriteShootData(), 0);
  EXPECT_EQ(mouse.ResyncDevice(), 0);
  EXPECT_EQ(mouse.SettingsMirror(), mirror);
  for (const auto& p : Sent()) EXPECT_EQ(p.bytes[3], link::kCmdLinkProbe) << "only probes go out";
  EXPECT_FALSE(Sent().empty());
  EXPECT_EQ(bus_->Mouse().Read(Memory::kSettings), before);
  EXPECT_FALSE(bus_->Mouse().InTransaction());
  // The verb reports it instead of success.
  EXPECT_EQ(mouse.SendSettings(), link::kPeripheralUnreachable);
}

TEST_F(MouseDeviceTest, SettingsReadTakesLightAndActiveStage) {
  auto& mouse = AttachMouse();
  ASSERT_TRUE(mouse.ReadIdentityAndLayout());
  mouse.LoadNameLists();
  mouse.LoadProfile();
  // Profile 2 active on the mouse, its record with mode code 6, 4 - speed 1, stage 4.
  ASSERT_TRUE(bus_->Mouse().Poke(Memory::kSettings, 0, {2}));
  ASSERT_TRUE(bus_->Mouse().Poke(Memory::kSettings, 2 * 128 + 1, {6, 3, 1, 1, 0, 1, 2, 3, 7}));
  ASSERT_TRUE(bus_->Mouse().Poke(Memory::kSettings, 2 * 128 + 12, {4}));
  EXPECT_EQ(mouse.ResyncDevice(), 2);
  EXPECT_EQ(mouse.ActiveProfile(), 2);
  EXPECT_EQ(mouse.ActiveStage(), 4);
  const auto light = mouse.GetLightSettings();
  EXPECT_EQ(light.SelectItem, 6);
  EXPECT_EQ(light.Light, 3);
  EXPECT_EQ(light.Speed, 3);
  EXPECT_EQ(light.Fx, 0);  // the profile's; the block's direction is not read back
  EXPECT_EQ(light.Blue, 3);
  EXPECT_EQ(mouse.SettingsMirror()[9], 0);
  EXPECT_EQ(mouse.SettingsMirror()[0], 2);
  // Saved into the profile.
  CMouseProfiledata saved;
  saved.LoadProfile(text::FromUtf8(folder_) + L"profile-under-test.Json");
  EXPECT_EQ(saved.GetLightInfo().SelectItem, 6);
  EXPECT_EQ(saved.GetActiveStage(), 4);
  // A profile number past the mouse's five is not read as its state.
  ASSERT_TRUE(bus_->Mouse().Poke(Memory::kSettings, 0, {9}));
  EXPECT_EQ(mouse.ResyncDevice(), 0);
  EXPECT_EQ(mouse.ActiveProfile(), 2);
}

TEST_F(MouseDeviceTest, NotificationsSwitchProfileAndStage) {
  auto& mouse = AttachMouse();
  CountingPage page;
  mouse.AttachPage(&page);
  struct Case {
    uint16_t value;
    DeviceNotification::Kind kind;
    int profile, stage, resyncs;
  } const cases[] = {
      {0x1131, DeviceNotification::kProfileSwitched, 1, 3, 0},
      {0x1002, DeviceNotification::kProfileSwitched, 2, 3, 0},  // 0x10: the stage stays
      {0x1172, DeviceNotification::kProfileSwitched, 2, 3, 0},  // stage 7 is not a stage
      {0x402, DeviceNotification::kIgnored, 2, 3, 0},
      {0x520, DeviceNotification::kIgnored, 2, 3, 0},
      {0x401, DeviceNotification::kResync, 2, 3, 1},
      {0x403, DeviceNotification::kClick, 2, 3, 1},
  };
  for (const auto& c : cases) {
    const auto n = mouse.OnNotification(c.value, NotificationLink::kCable);
    EXPECT_EQ(n.kind, c.kind) << std::hex << c.value;
    EXPECT_EQ(mouse.ActiveProfile(), c.profile) << std::hex << c.value;
    EXPECT_EQ(mouse.ActiveStage(), c.stage) << std::hex << c.value;
    EXPECT_EQ(page.resyncs.load(), c.resyncs) << std::hex << c.value;
  }
  mouse.AttachPage(nullptr);
}

// Every mode streams by cable, three bytes per LED (colour x alpha >> 8); through the receiver
// frames only drive the page.
TEST_F(MouseDeviceTest, StreamsFramesByCableOnly) {
  for (const bool receiver : {false, true}) {
    auto& mouse = AttachMouse(receiver);
    mouse.LoadProfile();
    auto light = mouse.GetLightSettings();
    light.SelectItem = 3;  // static: the mouse could render it, the host streams it anyway
    light.Light = 4;
    light.Red = 200;
    light.Green = 100;
    light.Blue = 0;
    mouse.SetLightSettings(light);
    bus_->ClearWireLog();
    mouse.PushLightFrame();
    const auto frames = Sent(link::kCmdLightFrame);
    if (receiver) {
      EXPECT_TRUE(frames.empty());
    } else {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0].bytes[4], 45);
      const auto frame = mouse.Lighting().CurrentFrame();
      for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(frames[0].bytes[8 + i * 3], (frame[i].r * frame[i].a) >> 8) << i;
        EXPECT_EQ(frames[0].bytes[9 + i * 3], (frame[i].g * frame[i].a) >> 8) << i;
      }
    }
    mouse.Shutdown();
    mouse_.reset();
    ASSERT_TRUE(bus_->Unplug(Name(receiver)));
  }
}

}  // namespace
}  // namespace lumvey::test
