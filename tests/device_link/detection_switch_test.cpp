// Attaching, detaching and switching between cable and receiver, as the main window does
// them on 3090 and 3091, checked on the transport, on the wire and in the page record.
#include "detection_fixture.h"
#include "device_link/commands.h"
#include "device_link/detection_passes.h"
#include "families/device_families.h"
#include "platform/messages/app_messages.h"

using namespace lumvey;
using namespace lumvey::link;
using namespace std::chrono_literals;

namespace {

class DetectionSwitch : public test::DetectionFixture {};

struct SwitchCase {
  std::string cable, receiver;
  size_t model, cableSlot, receiverSlot;
  bool wireless;
};

// Peripheral on its receiver, its cable plugged in, pulled again, then the receiver pulled:
// attach on the receiver, switch to the cable, back to the receiver, detach.
TEST_F(DetectionSwitch, ReceiverToCableAndBack) {
  const SwitchCase cases[] = {
      {"mouse", "mouse-receiver", 0, 4, 6, true},
      {"keyboard", "keyboard-receiver", 1, 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cable);
    events_.clear();
    ClearTraces();
    auto& w = MakeWindow();
    ASSERT_TRUE(w.StartDetection());
    const auto eventsReach = [&](size_t n) { return PumpUntil([&] { return events_.size() >= n; }); };

    ASSERT_TRUE(bus_->Plug(c.receiver));
    ASSERT_TRUE(eventsReach(2));
    HeadlessDevicePage* page = w.Page(c.model);
    ASSERT_NE(page, nullptr);
    CCommandTransport& t = page->Transport();
    EXPECT_TRUE(t.IsOpen());
    EXPECT_TRUE(t.ReceiverMode());
    EXPECT_TRUE(page->OnReceiver());
    EXPECT_TRUE(t.Receiver().IsOpen());

    ASSERT_TRUE(bus_->Plug(c.cable));
    ASSERT_TRUE(eventsReach(5));
    EXPECT_EQ(events_[4], "switched " + std::to_string(c.cableSlot) + " cable");
    EXPECT_TRUE(t.IsOpen());
    EXPECT_FALSE(t.ReceiverMode());
    EXPECT_FALSE(page->OnReceiver());
    EXPECT_TRUE(t.Wired().IsOpen());
    EXPECT_FALSE(t.Receiver().IsOpen());
    EXPECT_EQ(t.ChunkSize(), kWiredChunk);
    EXPECT_EQ(page->selectorTimers.at(selector::kOpenTimer), 500ms);
    ASSERT_EQ(w.ReceiverLinkMessages().size(), 1u);
    EXPECT_EQ(w.ReceiverLinkMessages()[0], std::make_pair(c.model, 1));
    EXPECT_EQ(page->powerPolls, c.wireless ? 1 : 0);
    bus_->ClearWireLog();
    uint8_t info[kDeviceInfoSize];
    EXPECT_EQ(ReadDeviceInfo(t, info), kOk);
    ASSERT_FALSE(Sent(kCmdReadDeviceInfo).empty());
    EXPECT_EQ(Sent(kCmdReadDeviceInfo).back().device, c.cable) << "commands still go to the receiver";

    ASSERT_TRUE(bus_->Unplug(c.cable));
    ASSERT_TRUE(eventsReach(8));
    EXPECT_EQ(events_[6], "switched " + std::to_string(c.receiverSlot) + " receiver");
    EXPECT_TRUE(t.IsOpen());
    EXPECT_TRUE(t.ReceiverMode());
    EXPECT_TRUE(page->OnReceiver());
    EXPECT_EQ(t.ChunkSize(), kReceiverChunk);
    EXPECT_EQ(page->selectorTimers.at(selector::kLinkWatchTimer), 2000ms);
    EXPECT_EQ(TraceCount(L"获取2"), c.wireless ? 1u : 0u);
    EXPECT_EQ(TraceCount(L"获取2.4G模式失败"), 0u);
    EXPECT_EQ(Sent(kCmdLinkProbe).size(), c.wireless ? 1u : 0u);
    bus_->ClearWireLog();
    EXPECT_EQ(ReadDeviceInfo(t, info), kOk);
    EXPECT_EQ(Sent(kCmdReadDeviceInfo).back().device, c.receiver);

    ASSERT_TRUE(bus_->Unplug(c.receiver));
    ASSERT_TRUE(eventsReach(10));
    EXPECT_FALSE(t.IsOpen());
    EXPECT_FALSE(t.Receiver().IsOpen());
    EXPECT_FALSE(page->visible);
    EXPECT_EQ(w.Changes().back(), LinkChange::kDetached);
    EXPECT_EQ(TraceCount(L"鼠标设备丢失"), c.wireless ? 2u : 0u);
    window_.reset();
  }
}

// The receiver answers but the mouse behind it is off: the switch back to the receiver still
// happens, after 26 failed link probes 50 ms apart, each traced.
TEST_F(DetectionSwitch, SwitchToReceiverWithThePeripheralOff) {
  msg::Hwnd none;  // no main window needed: 3331 is only sent when switching to the cable
  DeviceSlots slots;
  DetectionPasses passes(slots);
  HeadlessDevicePage page(0);

  ASSERT_TRUE(bus_->Plug("mouse-receiver"));
  ASSERT_TRUE(passes.EnumerationPass({}));
  EXPECT_EQ(AttachOnArrival(slots, 6, page, none), LinkChange::kAttached);
  ASSERT_TRUE(bus_->Plug("mouse"));
  ASSERT_TRUE(passes.EnumerationPass({}));
  EXPECT_EQ(AttachOnArrival(slots, 4, page, none), LinkChange::kSwitchedToCable);

  ASSERT_TRUE(bus_->SetPeripheralOn("mouse-receiver", false));
  ASSERT_TRUE(bus_->Unplug("mouse"));
  passes.RemovalPass({});
  ASSERT_FALSE(slots.IsConnected(4));
  bus_->ClearWireLog();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DetachOnRemoval(slots, 4, page, none), LinkChange::kSwitchedToReceiver);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 26 * kLinkProbePause);
  EXPECT_EQ(Sent(kCmdLinkProbe).size(), 26u);
  EXPECT_EQ(TraceCount(L"获取2.4G模式失败"), 26u);
  EXPECT_EQ(TraceCount(L"获取2"), 1u);
  EXPECT_TRUE(page.Transport().IsOpen());
  EXPECT_TRUE(page.OnReceiver());
  EXPECT_EQ(page.lastPowerResult, kPeripheralUnreachable);
}

// Pad and headset have no partner: they attach with the transport's construction values and
// detach when their one interface leaves.
TEST_F(DetectionSwitch, DevicesWithoutPartnerAttachAndDetach) {
  for (const auto& [device, model] : {std::pair<std::string, size_t>{"mousepad", 2}, {"headset", 3}}) {
    SCOPED_TRACE(device);
    DeviceSlots slots;
    DetectionPasses passes(slots);
    HeadlessDevicePage page(model);
    ASSERT_TRUE(bus_->Plug(device));
    ASSERT_TRUE(passes.EnumerationPass({}));
    const size_t slot = test::SlotsOf(device).front();
    ASSERT_EQ(FindModelForSlot(slots.Get(slot)), model);
    EXPECT_EQ(AttachOnArrival(slots, slot, page, {}), LinkChange::kAttached);
    EXPECT_FALSE(page.Transport().ReceiverMode());
    EXPECT_EQ(page.Transport().ChunkSize(), kReceiverChunk);
    EXPECT_EQ(AttachOnArrival(slots, slot, page, {}), LinkChange::kNone) << "already open";
    ASSERT_TRUE(bus_->Unplug(device));
    passes.RemovalPass({});
    EXPECT_EQ(DetachOnRemoval(slots, slot, page, {}), LinkChange::kDetached);
    EXPECT_FALSE(page.Transport().IsOpen());
  }
}

TEST(DeviceModels, ReceiverSlotsFindTheirModelThroughTheCableRow) {
  const std::pair<size_t, std::optional<size_t>> cases[] = {
      {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 2}, {9, 2}, {10, 3}};
  for (const auto& [slot, model] : cases) {
    EXPECT_EQ(FindModelForSlot(SupportedDevices()[slot]), model) << "slot " << slot;
  }
  EXPECT_TRUE(families::Families()[0].wireless);
  EXPECT_FALSE(families::Families()[1].wireless);
}

}  // namespace
