// The keyboard device object against the simulated keyboard, through the real HID path:
// reading identity, layout and settings, writing macros, key table, settings and colour maps,
// streaming frames, and the notifications of both links.
#include <condition_variable>
#include <mutex>

#include "device_link/commands.h"
#include "devices/macro_image.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "tests/devices/keyboard_fixture.h"

namespace lumvey::test {

using namespace lumvey::profiles;
namespace {

using devices::kNoSlot;
using devices::KeyboardNotification;
using devices::NotificationLink;
using sim::Memory;

class KeyboardDeviceTest : public KeyboardFixture {};

// Lets the preview draw at least one frame on the real clock.
void DrawOneFrame(devices::COssiranKeyboardDevice& kb) {
  const uint64_t before = kb.Lighting().FramesDrawn();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (kb.Lighting().FramesDrawn() == before && std::chrono::steady_clock::now() < deadline) kb.Lighting().CatchUp();
}

KeyAssignmentRecord Assign(const KeyAssignmentRecord& key, uint8_t type, uint8_t code1, uint8_t code2) {
  KeyAssignmentRecord r = key;
  r.Type = type;
  r.Code1 = code1;
  r.Code2 = code2;
  return r;
}

std::vector<uint8_t> SlotBytes(const std::vector<uint8_t>& table, uint8_t slot) {
  return {table[slot * 3u], table[slot * 3u + 1], table[slot * 3u + 2]};
}

TEST_F(KeyboardDeviceTest, ReadsIdentityLayoutAndSettings) {
  auto& kb = AttachKeyboard();
  EXPECT_EQ(kb.ReadDevice(), 0);
  EXPECT_EQ(kb.KeyCount(), 104);
  EXPECT_EQ(kb.LedCount(), 104u);

  const auto layout = bus_->Keyboard().Read(Memory::kLayout);
  const auto order = bus_->Keyboard().Read(Memory::kKeyAttributes);
  const auto slots = kb.KeySlots();
  const auto leds = kb.LightMap();
  int mapped = 0;
  for (int j = 0; j < devices::kKeyPositionCount; ++j) {
    if (slots[j] == kNoSlot) {
      EXPECT_EQ(leds[j], kNoSlot) << "position " << j;
      continue;
    }
    ++mapped;
    const devices::KeyFunction slotFunction{layout[slots[j] * 3u], layout[slots[j] * 3u + 1], layout[slots[j] * 3u + 2]};
    EXPECT_EQ(slotFunction, devices::KeyPositionTable()[j]) << "position " << j;
    EXPECT_EQ(leds[j], order[slots[j]]) << "position " << j;
  }
  EXPECT_EQ(mapped, 104);
  // This model has no GM key and no M keys: no slot, no LED, never in a table or a frame.
  for (int absent : {16, 17, 120, 124}) {
    EXPECT_EQ(slots[absent], kNoSlot) << absent;
    EXPECT_EQ(leds[absent], kNoSlot) << absent;
  }

  // The simulated keyboard's profile 0: mode code 1, brightness 4, speed byte 2, multicolour, red.
  const auto light = kb.GetLightSettings();
  EXPECT_EQ(light.SelectItem, 1);
  EXPECT_EQ(light.Light, 4);
  EXPECT_EQ(light.Speed, 2);
  EXPECT_EQ(light.MultiColor, 1);
  EXPECT_EQ(light.Red, 255);
  // The read settings went into the profile file.
  CKeyboardProfiledata saved;
  saved.LoadProfile(text::FromUtf8(folder_ + "profile-under-test.Json"));
  EXPECT_EQ(saved.GetLightInfo().Speed, 2);
  // Identity and layout are read inside one transaction.
  const auto sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front().bytes[3], link::kCmdBeginTransaction);
  EXPECT_EQ(sent[1].bytes[3], link::kCmdReadDeviceInfo);
}

TEST_F(KeyboardDeviceTest, IdentityFromAHostileKeyboardIsBounded) {
  auto& kb = AttachKeyboard();
  // More key slots than any keyboard has: the count is held to the frame's 170 positions, and
  // the layout read fails against the smaller memory, so the maps stay empty.
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kInfo, 5, {200}));
  kb.ReadDevice();
  EXPECT_LE(kb.KeyCount(), 170);
  for (uint8_t s : kb.KeySlots()) EXPECT_TRUE(s == kNoSlot || s < 170);
  // A light order naming LEDs past the key count gives those keys no LED.
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kInfo, 5, {104}));
  std::vector<uint8_t> wild(104, 250);
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kKeyAttributes, 0, wild));
  ASSERT_TRUE(kb.ReadIdentityAndLayout());
  for (uint8_t m : kb.LightMap()) EXPECT_EQ(m, kNoSlot);
}

TEST_F(KeyboardDeviceTest, MacrosAreRenumberedInOrderOfFirstUse) {
  WriteMacros(6);
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  auto keys = kb.Keys();
  keys[1] = Assign(keys[1], 0x71, 5, 1);  // F1 plays macro 5 once
  keys[2] = Assign(keys[2], 0x70, 2, 0);  // F2 plays macro 2
  keys[3] = Assign(keys[3], 0x71, 5, 3);  // F3 plays macro 5 three times
  keys[4] = Assign(keys[4], 0x70, 9, 0);  // F4: a macro that was deleted from the library
  kb.SetKeys(keys);

  const auto used = kb.CollectUsedMacros();
  EXPECT_EQ(used, (std::vector<int>{5, 2}));
  EXPECT_EQ(kb.WriteMacros(used), 0);
  EXPECT_EQ(kb.WriteCurrentKeyTable(), 1);
  EXPECT_EQ(kb.LastWrite().transfer, 1);

  const auto image = bus_->Keyboard().Read(Memory::kMacro);
  // Header, two offsets, macro 5 (six events) first, then macro 2 (three events).
  const size_t first = 16 + 4, second = first + 4 + 6 * 4, total = second + 4 + 3 * 4;
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 6),
            (std::vector<uint8_t>{0xAA, 0x55, uint8_t(total), 0, 2, 0}));
  EXPECT_EQ(image[16] | image[17] << 8, int(first));
  EXPECT_EQ(image[18] | image[19] << 8, int(second));
  EXPECT_EQ(image[first], 6);
  EXPECT_EQ(image[first + 4 + 2], 0x8A);  // key event, pressed
  EXPECT_EQ(image[first + 4 + 3], 4 + 5);
  EXPECT_EQ(image[second], 3);
  EXPECT_EQ(image[second + 4 + 3], 4 + 2);

  const auto table = bus_->Keyboard().Read(Memory::kKeyTable);
  const auto slots = kb.KeySlots();
  EXPECT_EQ(SlotBytes(table, slots[1]), (std::vector<uint8_t>{0x71, 0, 1}));
  EXPECT_EQ(SlotBytes(table, slots[2]), (std::vector<uint8_t>{0x70, 1, 0}));
  EXPECT_EQ(SlotBytes(table, slots[3]), (std::vector<uint8_t>{0x71, 0, 3}));
  EXPECT_EQ(SlotBytes(table, slots[4]), (std::vector<uint8_t>{0x20, 0, 0x3D}));  // back to F4
  // Each write is its own transaction.
  EXPECT_EQ(Sent(link::kCmdBeginTransaction).size(), Sent(link::kCmdEndTransaction).size());
}

TEST_F(KeyboardDeviceTest, AMacroImageTooLargeIsNotSent) {
  Json::Value library, mac;
  library["MacroInfo"][0]["MacroName"] = "long";
  library["MacroInfo"][0]["Guid"] = "long";
  for (int e = 0; e < 1100; ++e) {
    Json::Value ev;
    ev["Action"] = "down";
    ev["Button"] = 4;
    ev["Type"] = 10;
    ev["Delay"] = "1";
    mac["Events"].append(ev);
  }
  WriteJson(folder_ + "macro.config", library);
  WriteJson(folder_ + "long.mac", mac);
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  const std::vector<int> used{0};
  const int needed = kb.WriteMacros(used);
  EXPECT_EQ(needed, 16 + 2 + 4 + 1100 * 4);
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteMacro), 0u);
  // 32 units of 128 bytes hold 4096 bytes: (4422 - 4096) / 4 + 1 events too many.
  EXPECT_EQ(devices::EventsTooMany(static_cast<size_t>(needed), 32 * 128), 82);
  // Nothing to write is no failure and sends nothing either.
  EXPECT_EQ(kb.WriteMacros({}), 0);
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteMacro), 0u);
}

TEST_F(KeyboardDeviceTest, HostRenderedModesAndSpeedInTheSettingsBlock) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  auto light = kb.GetLightSettings();
  light.SelectItem = 29;
  light.Speed = 4;
  light.Red = 0x12;
  kb.SetLightSettings(light);
  EXPECT_EQ(kb.WriteSettings(0, 0), 1);
  auto memory = bus_->Keyboard().Read(Memory::kSettings);
  EXPECT_EQ(memory[1], 0xFE);  // code 29 is rendered by the host
  EXPECT_EQ(memory[3], 0);     // 4 - Speed
  EXPECT_EQ(memory[6], 0x12);
  EXPECT_EQ(memory[16], 0);

  // Reading 0xFE back keeps the current mode; speed byte 0 is Speed 4.
  EXPECT_EQ(kb.ResyncDevice(), 0);
  EXPECT_EQ(kb.GetLightSettings().SelectItem, 29);
  EXPECT_EQ(kb.GetLightSettings().Speed, 4);
  // A code the light-mode list does not know becomes the mode number itself.
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kSettings, 1, {77, 9}));
  kb.ResyncDevice();
  EXPECT_EQ(kb.GetLightSettings().SelectItem, 77);
  EXPECT_EQ(kb.GetLightSettings().Light, 4);  // a brightness of 9 from the device is held to 4
}

TEST_F(KeyboardDeviceTest, FramesReachTheKeyboardOnlyInHostModesByCable) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  auto light = kb.GetLightSettings();
  light.SelectItem = 30;
  light.Light = 4;
  kb.SetLightSettings(light);
  kb.WriteSettings(0, 0);  // as the lighting panel does: the keyboard takes frames in mode 0xFE
  const int32_t fed[6] = {10, 20, 30, 0, 0, 0};
  kb.FeedColour(fed);
  DrawOneFrame(kb);
  kb.PushLightFrame();
  EXPECT_EQ(kb.FramesSent(), 1u);
  EXPECT_EQ(bus_->Keyboard().LightFrameCount(), 1u);
  // 104 LEDs: 312 bytes in 56-byte chunks.
  EXPECT_EQ(Sent(link::kCmdLightFrame).size(), 6u);
  const auto frame = bus_->Keyboard().Read(Memory::kLightFrame);
  const uint8_t led = kb.LightMap()[1];
  EXPECT_EQ(frame[led * 3u], (10 * 255) >> 8);

  // A mode the keyboard renders itself: the frame only drives the preview.
  light.SelectItem = 1;
  kb.SetLightSettings(light);
  kb.PushLightFrame();
  EXPECT_EQ(kb.FramesSent(), 1u);
  // With the lighting handed to another program nothing is pushed at all.
  light.SelectItem = 30;
  kb.SetLightSettings(light);
  kb.SetLightingActive(false);
  kb.PushLightFrame();
  EXPECT_EQ(kb.FramesSent(), 1u);
  // Taking the lighting back tells the keyboard (resume light control).
  kb.SetLightingActive(true);
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdResumeLightControl), 1u);
}

TEST_F(KeyboardDeviceTest, ThroughTheReceiverFramesAreComputedButNotSent) {
  auto& kb = AttachKeyboard(/*receiver=*/true);
  kb.ReadDevice();
  auto light = kb.GetLightSettings();
  light.SelectItem = 29;
  kb.SetLightSettings(light);
  EXPECT_FALSE(kb.StreamsFrames());
  const uint64_t before = kb.Lighting().FramesDrawn();
  DrawOneFrame(kb);
  kb.PushLightFrame();
  EXPECT_EQ(kb.FramesSent(), 0u);
  EXPECT_EQ(bus_->Keyboard().LightFrameCount(), 0u);
  EXPECT_GT(kb.Lighting().FramesDrawn(), before);
}

TEST_F(KeyboardDeviceTest, PerKeyColoursAreStoredAndSentToTheirGroup) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  auto light = kb.GetLightSettings();
  light.SelectItem = devices::kPerKeyColourMode;
  light.CustomGroup = 1;
  light.Red = 1;
  light.Green = 2;
  light.Blue = 3;
  kb.SetLightSettings(light);
  kb.StoreCustomKeyColour(1, /*groupSelected=*/true);
  const auto colours = bus_->Keyboard().Read(Memory::kColours);
  const uint8_t led = kb.LightMap()[1];
  EXPECT_EQ(std::vector<uint8_t>(colours.begin() + 512 + led * 3, colours.begin() + 512 + led * 3 + 3),
            (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(kb.Profile().GetCustomLightColors(1, 170)[1].Blue, 3);
  // No custom group selected in the lighting panel: the key shows the colour, nothing is
  // stored or sent.
  const auto sent = bus_->Keyboard().CommandCount(link::kCmdWriteKeyColours);
  const uint8_t storedBlue = kb.Profile().GetCustomLightColors(1, 170)[3].Blue;
  ASSERT_NE(storedBlue, 3);
  kb.StoreCustomKeyColour(3, /*groupSelected=*/false);
  EXPECT_EQ(kb.Lighting().CustomColour(3), (lighting::Rgb{1, 2, 3}));
  EXPECT_EQ(kb.Profile().GetCustomLightColors(1, 170)[3].Blue, storedBlue);
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteKeyColours), sent);
  // Outside mode 20, or off the frame, nothing happens.
  kb.StoreCustomKeyColour(170, /*groupSelected=*/true);
  kb.StoreCustomKeyColour(-1, /*groupSelected=*/true);
  light.SelectItem = 1;
  kb.SetLightSettings(light);
  const auto writes = bus_->Keyboard().CommandCount(link::kCmdWriteKeyColours);
  kb.StoreCustomKeyColour(2, /*groupSelected=*/true);
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteKeyColours), writes);
}

TEST_F(KeyboardDeviceTest, Mode20SendsItsMapOnApplyReadAndGroupChangesOnly) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  auto maps = [&] { return bus_->Keyboard().CommandCount(link::kCmdWriteKeyColours); };
  auto light = kb.GetLightSettings();
  light.SelectItem = devices::kPerKeyColourMode;
  light.CustomGroup = 0;
  const auto before = maps();
  kb.SetLightSettings(light);  // entering mode 20 sends the group's map
  const auto perMap = maps() - before;
  ASSERT_GT(perMap, 0u);
  // The panel's sliders and colours change the record, not the map.
  light.Light = 1;
  kb.SetLightSettings(light);
  light.Red = 9;
  kb.SetLightSettings(light);
  light.Fx = 1 - light.Fx;
  kb.SetLightSettings(light);
  EXPECT_EQ(maps(), before + perMap);
  // Another group: its map.
  light.CustomGroup = 2;
  kb.SetLightSettings(light);
  EXPECT_EQ(maps(), before + 2 * perMap);
  // A profile apply and a settings read in mode 20 send it again.
  kb.Profile().SetLightInfo(light);
  kb.ApplyProfile();
  EXPECT_EQ(maps(), before + 3 * perMap);
  kb.WriteSettings(0, 0);
  kb.ResyncDevice();
  EXPECT_EQ(kb.GetLightSettings().SelectItem, devices::kPerKeyColourMode);
  EXPECT_EQ(maps(), before + 4 * perMap);
}

class PowerPage final : public devices::IDevicePage {
 public:
  void ShowPower(const std::array<uint8_t, 6>& status) override { shown.push_back(status); }
  std::vector<std::array<uint8_t, 6>> shown;
};

// The power panel gets the whole status through the page. The simulated keyboard carries
// different levels in bytes 0 and 4, so a swap shows.
TEST_F(KeyboardDeviceTest, PowerStatusGoesToThePageWhole) {
  auto& kb = AttachKeyboard();
  const auto power = bus_->Keyboard().Read(Memory::kPower);
  ASSERT_NE(power[0], power[4]);
  PowerPage page;
  kb.AttachPage(&page);
  kb.PollPower();
  ASSERT_EQ(page.shown.size(), 1u);
  EXPECT_EQ(page.shown[0][0], power[0]);
  EXPECT_EQ(page.shown[0][4], power[4]);
  EXPECT_EQ(page.shown[0][3], 0);  // by cable
  kb.AttachPage(nullptr);
}

class RecordingPage final : public devices::IDevicePage {
 public:
  void ScheduleResync(std::chrono::milliseconds delay) override { resyncs.fetch_add(1); }
  void ShowDeviceState() override { refreshes.fetch_add(1); }
  std::atomic<int> resyncs{0}, refreshes{0};
};

TEST_F(KeyboardDeviceTest, NotificationsAsTheKeyboardMeansThem) {
  auto& kb = AttachKeyboard();
  RecordingPage page;
  kb.AttachPage(&page);
  kb.ReadDevice();
  const auto slots = kb.KeySlots();
  int positionOfSlot20 = -1;
  for (int j = 0; j < 170; ++j)
    if (slots[j] == 0x20) positionOfSlot20 = j;
  ASSERT_GE(positionOfSlot20, 0);

  struct Case {
    uint16_t value;
    NotificationLink link;
    KeyboardNotification::Kind kind;
    int profile, byte17, position;
  };
  const Case cases[] = {
      {0x1123, NotificationLink::kCable, KeyboardNotification::kProfileSwitched, 3, 2, -1},
      {0x1002, NotificationLink::kReceiver, KeyboardNotification::kProfileSwitched, 2, -1, -1},
      {0x0520, NotificationLink::kCable, KeyboardNotification::kKeyPressed, -1, -1, positionOfSlot20},
      {0x0620, NotificationLink::kCable, KeyboardNotification::kKeyReleased, -1, -1, positionOfSlot20},
      {0x057F, NotificationLink::kCable, KeyboardNotification::kKeyPressed, -1, -1, -1},  // no key at that slot
      {0x0520, NotificationLink::kReceiver, KeyboardNotification::kIgnored, -1, -1, -1},
      {0x0401, NotificationLink::kCable, KeyboardNotification::kResync, -1, -1, -1},
      {0x0402, NotificationLink::kCable, KeyboardNotification::kProfileChanged, -1, -1, -1},
      {0x0300, NotificationLink::kCable, KeyboardNotification::kIgnored, -1, -1, -1},
  };
  for (const auto& c : cases) {
    const auto n = kb.OnNotification(c.value, c.link);
    EXPECT_EQ(n.kind, c.kind) << std::hex << c.value;
    EXPECT_EQ(n.activeProfile, c.profile) << std::hex << c.value;
    EXPECT_EQ(n.settingsByte17, c.byte17) << std::hex << c.value;
    EXPECT_EQ(n.keyPosition, c.position) << std::hex << c.value;
  }
  EXPECT_EQ(kb.ActiveProfile(), 2);
  EXPECT_EQ(kb.SettingsMirror()[17], 2);
  EXPECT_EQ(page.resyncs.load(), 2);
  kb.AttachPage(nullptr);
}

TEST_F(KeyboardDeviceTest, ListenersHearBothLinksThroughTheEventInterfaces) {
  auto& kb = AttachKeyboard();
  ASSERT_TRUE(bus_->Plug("keyboard-receiver"));
  kb.ReadDevice();
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<KeyboardNotification> heard;
  kb.SetNotificationObserver([&](const KeyboardNotification& n) {
    std::lock_guard lock(mutex);
    heard.push_back(n);
    cv.notify_all();
  });
  ASSERT_TRUE(kb.StartListener(NotificationLink::kCable, PathOf(link::kTypeKeyboard, link::kRoleEvent)));
  ASSERT_TRUE(kb.StartListener(NotificationLink::kReceiver, PathOf(link::kTypeKeyboardReceiver, link::kRoleEvent)));
  WaitForClients("keyboard", 2);
  WaitForClients("keyboard-receiver", 1);
  ASSERT_TRUE(bus_->Notify("keyboard", 0x1123));
  ASSERT_TRUE(bus_->Press("keyboard", 0x20));
  ASSERT_TRUE(bus_->Press("keyboard-receiver", 0x20));
  std::unique_lock lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return heard.size() >= 3; }));
  // The two links have their own threads: their reports may arrive in either order.
  int pressed = 0, ignored = 0, switched = 0;
  for (const auto& n : heard) {
    switched += n.value == 0x1123 && n.activeProfile == 3;
    pressed += n.kind == KeyboardNotification::kKeyPressed && n.link == NotificationLink::kCable;
    ignored += n.kind == KeyboardNotification::kIgnored && n.link == NotificationLink::kReceiver;
  }
  EXPECT_EQ(switched, 1);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(ignored, 1);
  lock.unlock();
  // Stopping aborts the blocked reads; the threads end by themselves.
  kb.StopListener(NotificationLink::kCable);
  kb.StopListener(NotificationLink::kReceiver);
}

}  // namespace
}  // namespace lumvey::test

namespace lumvey::test {
namespace {

// A page that runs the worker's window jobs when the test says so, as the window's thread
// would, and records the outcomes it is told.
class WindowThreadPage : public devices::IDevicePage {
 public:
  void RunOnWindowThread(std::function<void()> job) override {
    std::lock_guard lock(m_);
    jobs_.push_back(std::move(job));
  }
  void ShowTransferOutcome(int job, int result) override { outcomes_.push_back({job, result}); }
  void RunWindowJobs() {
    std::vector<std::function<void()>> jobs;
    {
      std::lock_guard lock(m_);
      jobs.swap(jobs_);
    }
    for (auto& j : jobs) j();
  }
  std::vector<std::pair<int, int>> outcomes_;

 private:
  std::mutex m_;
  std::vector<std::function<void()>> jobs_;
};

using KeyboardWorkerTest = KeyboardFixture;

TEST_F(KeyboardWorkerTest, WithTheWorkerAChangeReturnsAtOnceAndASilentKeyboardIsReportedByName) {
  auto& kb = AttachKeyboard();
  WindowThreadPage page;
  kb.AttachPage(&page);
  kb.ReadDevice();  // without the worker: read at once
  ASSERT_EQ(kb.KeyCount(), 104);
  kb.StartWorker();
  kb.Transport().SetTimeouts(300, 300);
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kSilent));
  auto light = kb.GetLightSettings();
  light.SelectItem = 3;
  const devices::ChangeResult r = kb.ChangeLight(light);
  // Returned before the keyboard answered: the write waits on the worker, the change is kept.
  EXPECT_EQ(r.transfer, devices::kTransferQueued);
  EXPECT_TRUE(r.saved);
  EXPECT_TRUE(kb.Worker().Pending(devices::DeviceJob::kSettings));
  // More changes while the first waits on the silent keyboard: one write stays behind them.
  for (int mode = 4; mode < 8; ++mode) {
    light.SelectItem = static_cast<uint8_t>(mode);
    EXPECT_EQ(kb.ChangeLight(light).transfer, devices::kTransferQueued);
  }
  ASSERT_TRUE(kb.Worker().WaitIdle(10000));
  EXPECT_GE(kb.Worker().Superseded(), 3u);
  page.RunWindowJobs();
  ASSERT_FALSE(page.outcomes_.empty());
  EXPECT_LE(page.outcomes_.size(), 2u) << "one outcome per write that ran";
  for (const auto& [job, result] : page.outcomes_) {
    EXPECT_EQ(job, static_cast<int>(devices::DeviceJob::kSettings));
    EXPECT_NE(result, link::kOk);
  }
  // The keyboard answers again: the next change reaches it with the newest mode.
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kNone));
  page.outcomes_.clear();
  light.SelectItem = 9;
  static_cast<void>(kb.ChangeLight(light));
  ASSERT_TRUE(kb.Worker().WaitIdle(10000));
  page.RunWindowJobs();
  ASSERT_EQ(page.outcomes_.size(), 1u);
  EXPECT_EQ(page.outcomes_[0].second, link::kOk);
  const auto memory = bus_->Keyboard().Read(sim::Memory::kSettings);
  ASSERT_GE(memory.size(), 2u);
  EXPECT_EQ(memory[1], kb.SettingsMirror()[1]) << "the keyboard holds the last change";
  kb.AttachPage(nullptr);
}

TEST_F(KeyboardWorkerTest, TheReadRunsOnTheWorkerAndIsAppliedOnTheWindowThread) {
  auto& kb = AttachKeyboard();
  WindowThreadPage page;
  kb.AttachPage(&page);
  kb.StartWorker();
  kb.ReadDevice();
  ASSERT_TRUE(kb.Worker().WaitIdle(10000));
  // The identity was read on the worker; the settings wait for the window thread.
  EXPECT_EQ(kb.KeyCount(), 104);
  EXPECT_EQ(kb.Lighting().Running(), false);
  page.RunWindowJobs();
  EXPECT_TRUE(kb.Lighting().Running());
  kb.AttachPage(nullptr);
}

}  // namespace
}  // namespace lumvey::test

namespace lumvey::test {
namespace {

// A page whose profile bar holds two profiles: the keyboard's profile number 1 is the second.
class ProfileBarPage : public devices::IDevicePage {
 public:
  explicit ProfileBarPage(devices::COssiranKeyboardDevice& kb) : kb_(kb) {}
  void SelectDeviceProfile(int profile) override {
    selected.push_back(profile);
    if (profile == 1) kb_.SetProfileId(L"second-profile");
  }
  std::vector<int> selected;

 private:
  devices::COssiranKeyboardDevice& kb_;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(KeyboardDeviceTest, AProfileSwitchOnTheKeyboardSelectsItsProfileBeforeTheSettingsAreReadIn) {
  auto& kb = AttachKeyboard();
  kb.ReadDevice();
  const std::string first = folder_ + "profile-under-test.Json";
  const std::string before = FileText(first);
  ASSERT_FALSE(before.empty());
  // The keyboard switched to its profile 1, which runs static light (mode 6).
  const auto codes = kb.LightModes().codes;
  ASSERT_GT(codes.size(), 6u);
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kSettings, 0, {1}));
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kSettings, devices::kSettingsRecordStride + 1, {static_cast<uint8_t>(codes[6])}));
  ProfileBarPage page(kb);
  kb.AttachPage(&page);
  EXPECT_EQ(kb.OnNotification(0x402, devices::NotificationLink::kCable).kind, KeyboardNotification::kProfileChanged);
  EXPECT_EQ(kb.ResyncDevice(), 1);
  EXPECT_EQ(page.selected, std::vector<int>{1});
  EXPECT_EQ(kb.ProfileId(), L"second-profile");
  EXPECT_EQ(kb.GetLightSettings().SelectItem, 6);
  // The keyboard's settings went into the profile it now uses; the first one is untouched.
  EXPECT_EQ(FileText(first), before);
  Json::Value second;
  std::ifstream in(folder_ + "second-profile.Json");
  ASSERT_TRUE(in.good()) << "the selected profile was not saved";
  in >> second;
  EXPECT_EQ(second["Device"][0]["LightInfo"]["SelectItem"].asInt(), 6);
  // A resync without a profile change leaves the bar alone.
  EXPECT_EQ(kb.ResyncDevice(), 1);
  EXPECT_EQ(page.selected.size(), 1u);
  kb.AttachPage(nullptr);
}

}  // namespace
}  // namespace lumvey::test
