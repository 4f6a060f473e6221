// Synchronised lighting on a simulated keyboard: joining the shared effect (the settings block
// on the wire, the profile), the light synchronisation thread stepping synchronised devices
// only and sleeping without a time-out while none is, the preview showing the shared step,
// and the custom colour choice of mode 20.
#include <atomic>
#include <chrono>
#include <thread>

#include "devices/light_sync_thread.h"
#include "devices/synchronised_lighting.h"
#include "tests/devices/keyboard_fixture.h"

namespace lumvey::test {
namespace {

using devices::LightSyncThread;
using lighting::SharedEffect;
using lighting::SharedLightSettings;
using sim::Memory;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class FramePage final : public devices::IDevicePage {
 public:
  void ShowPreviewFrame(const lighting::Frame& frame) override { last = frame; }
  lighting::Frame last{};
};

class LightSyncTest : public KeyboardFixture {
 protected:
  SharedLightSettings Steady(lighting::Rgb colour) {
    SharedLightSettings s;
    s.effect = SharedEffect::kSteady;
    s.brightness = 3;
    s.speed = 4;
    s.colour = colour;
    return s;
  }
  lighting::SteadyClock clock_;
};

TEST_F(LightSyncTest, TheSharedSettingsComeFromTheSelectedDevicesMode) {
  profiles::LightInfoRecord light;
  light.SelectItem = 23;  // the keyboard's blink: shared flashing
  light.Light = 2;
  light.Speed = 1;
  light.Fx = 1;
  light.MultiColor = 1;
  light.Red = 7;
  const auto shared = devices::SharedSettingsFrom(1, light);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->effect, SharedEffect::kFlashing);
  EXPECT_EQ(shared->brightness, 2);
  EXPECT_EQ(shared->speed, 1);
  EXPECT_TRUE(shared->sevenColour);
  EXPECT_EQ(shared->colour.r, 7);
  light.SelectItem = 5;
  EXPECT_FALSE(devices::SharedSettingsFrom(2, light)) << "a mouse in mode 5 changes nothing";
  // A mouse joining flashing gets its mode 4, the other bytes kept.
  light.ZZCCLedMode = 9;
  const auto mouse = devices::SharedLightRecord(2, light, *shared);
  ASSERT_TRUE(mouse);
  EXPECT_EQ(mouse->SelectItem, 4);
  EXPECT_EQ(mouse->ZZCCLedMode, 9);
}

TEST_F(LightSyncTest, JoiningSendsTheSharedModeAndTheThreadStepsTheKeyboard) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  FramePage page;
  kb.AttachPage(&page);
  LightSyncThread thread(clock_);
  thread.SetDevices({&kb});
  thread.Start();
  ASSERT_TRUE(WaitUntil([&] { return thread.Idle(); }));

  const auto shared = Steady({200, 100, 50});
  thread.SetSettings(shared);
  ASSERT_TRUE(devices::JoinSynchronisedLighting(kb, shared));
  thread.Wake();
  // Steady light is the keyboard's mode 6, written with the shared settings and stored.
  const auto block = bus_->Keyboard().Read(Memory::kSettings);
  EXPECT_EQ(block[1], 6);
  EXPECT_EQ(block[2], 3);
  EXPECT_EQ(block[6], 200);
  EXPECT_EQ(kb.Profile().GetLightInfo().SelectItem, 6);
  EXPECT_TRUE(kb.LightSync());
  const uint32_t expected = lighting::PackSyncValue({{200, 100, 50}, 195});
  EXPECT_TRUE(WaitUntil([&] { return kb.SyncColour() == expected; }));
  EXPECT_FALSE(thread.Idle());
  // The preview shows the shared step on every key.
  kb.PushLightFrame();
  EXPECT_EQ(page.last[0], (lighting::Rgba{200, 100, 50, 195}));
  EXPECT_EQ(page.last[100], (lighting::Rgba{200, 100, 50, 195}));

  // Synchronisation off: the thread goes back to waiting without a time-out.
  kb.SetLightSync(false);
  EXPECT_TRUE(WaitUntil([&] { return thread.Idle(); }));
  const uint64_t steps = thread.Steps();
  thread.SetSettings(Steady({1, 2, 3}));
  thread.Wake();
  EXPECT_TRUE(thread.Idle());
  EXPECT_EQ(thread.StepOnce(), std::nullopt);
  EXPECT_EQ(thread.Steps(), steps);
  thread.Stop();
  EXPECT_FALSE(thread.Running());
  kb.AttachPage(nullptr);
}

TEST_F(LightSyncTest, AClosedDeviceIsNotStepped) {
  devices::COssiranKeyboardDevice closed;  // never attached: its transport is closed
  closed.SetLightSync(true);
  LightSyncThread thread(clock_);
  thread.SetDevices({&closed});
  thread.SetSettings(Steady({9, 9, 9}));
  EXPECT_EQ(thread.StepOnce(), std::nullopt);
  EXPECT_EQ(closed.SyncColour(), 0u);
  thread.Start();
  EXPECT_TRUE(WaitUntil([&] { return thread.Idle(); }));
  thread.Stop();
}

TEST_F(LightSyncTest, TheCustomColourChoicePaintsOrClearsTheSelectedKeys) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  auto light = kb.GetLightSettings();
  light.SelectItem = devices::kPerKeyColourMode;
  light.CustomGroup = 0;
  light.Red = 40;
  light.Green = 50;
  light.Blue = 60;
  kb.SetLightSettings(light);
  const int picked[] = {1, 2, 500, -3};  // positions off the frame are skipped
  auto mapPackets = [&] { return bus_->Keyboard().CommandCount(link::kCmdWriteKeyColours); };
  const auto before = mapPackets();
  kb.SendCustomColourMap();
  const auto perMap = mapPackets() - before;
  kb.StoreCustomKeyColours(picked, /*groupSelected=*/true);
  EXPECT_EQ(mapPackets(), before + 2 * perMap) << "one map for the whole selection";
  auto at = [&](int position) {
    const auto colours = bus_->Keyboard().Read(Memory::kColours);
    const uint8_t led = kb.LightMap()[position];
    return std::vector<uint8_t>(colours.begin() + led * 3, colours.begin() + led * 3 + 3);
  };
  EXPECT_EQ(at(1), (std::vector<uint8_t>{40, 50, 60}));
  EXPECT_EQ(at(2), (std::vector<uint8_t>{40, 50, 60}));
  kb.SetCustomColourChoice(0);
  const int one[] = {2};
  kb.StoreCustomKeyColours(one, /*groupSelected=*/true);
  EXPECT_EQ(at(2), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(at(1), (std::vector<uint8_t>{40, 50, 60}));
  EXPECT_EQ(kb.Profile().GetCustomLightColors(0, 170)[2].Red, 0);
}

}  // namespace
}  // namespace lumvey::test
