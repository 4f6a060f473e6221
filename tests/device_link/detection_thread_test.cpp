// The detection thread with a headless main window: its messages, its cadence, how it
// stops, and shutting it down while it waits inside SendMessage.
#include <unistd.h>

#include <filesystem>

#include "detection_fixture.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"

using namespace lumvey;
using namespace lumvey::link;
using namespace std::chrono_literals;

namespace {

class DetectionThread : public test::DetectionFixture {
 protected:
  // Makes listing the interfaces fail (a symlink loop where the hidraw class directory is).
  void BreakEnumeration() {
    std::filesystem::create_directories(root_ + "/sys/class");
    const std::string dir = root_ + "/sys/class/hidraw";
    if (std::filesystem::exists(dir)) std::filesystem::rename(dir, dir + ".away");
    std::filesystem::create_symlink("hidraw", dir);
  }
  // Waits, without answering it, until a SendMessage to this thread is pending: the
  // detection thread is then blocked inside it. (The bound only proves "soon, not never".)
  static bool SenderBlocked() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (msg::PendingSendCount() == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  void RepairEnumeration() {
    const std::string dir = root_ + "/sys/class/hidraw";
    std::filesystem::remove(dir);
    if (std::filesystem::exists(dir + ".away")) std::filesystem::rename(dir + ".away", dir);
  }
};

TEST_F(DetectionThread, NoPeripheralStillAnnouncesOnceAfterTheFirstPass) {
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  ASSERT_TRUE(PumpRounds(4));
  EXPECT_EQ(w.InstanceMessages(), 1);
  EXPECT_TRUE(events_.empty());
}

TEST_F(DetectionThread, ReportsArrivalAndRemovalOncePerSlot) {
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_TRUE(PumpUntil([&] { return events_.size() >= 2; }));
  ASSERT_TRUE(PumpRounds(2));
  const std::string node = bus_->Devnodes("keyboard").back();
  const std::vector<std::string> arrived = {
      "arrived 1 keyboard event " + node + "#vid_320f&pid_50f6&mi_01&col03",
      "arrived 0 keyboard command " + node + "#vid_320f&pid_50f6&mi_01&col04"};
  EXPECT_EQ(events_, arrived);
  EXPECT_TRUE(w.Page(1) && w.Page(1)->Transport().IsOpen()) << "keyboard page not attached";

  ASSERT_TRUE(bus_->Unplug("keyboard"));
  // Removal is noticed on the next round: bounded generously, the figure is in the benchmark.
  const auto unplugged = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return events_.size() >= 4; }, 2s));
  EXPECT_LT(std::chrono::steady_clock::now() - unplugged, 1s);
  ASSERT_TRUE(PumpRounds(2));
  ASSERT_EQ(events_.size(), 4u);
  EXPECT_EQ(events_[2], "removed 0 keyboard command " + node + "#vid_320f&pid_50f6&mi_01&col04");
  EXPECT_EQ(events_[3], "removed 1 keyboard event " + node + "#vid_320f&pid_50f6&mi_01&col03");
  EXPECT_FALSE(w.Page(1)->Transport().IsOpen());
  EXPECT_FALSE(w.Slots().IsConnected(0));
  EXPECT_EQ(w.InstanceMessages(), 1);
}

// While the machine sleeps device messages are not acted on; on waking the window catches up
// on what changed meanwhile instead of losing it (the thread announced each change once).
TEST_F(DetectionThread, ChangesDuringSleepAreCaughtUpOnWaking) {
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  ASSERT_TRUE(PumpRounds(1));
  w.Arrivals().SetAsleep(true);
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_TRUE(PumpUntil([&] { return !w.Slots().Path(0).empty(); }));  // the thread saw it
  ASSERT_TRUE(PumpRounds(2));
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(w.Page(1) && w.Page(1)->Transport().IsOpen());

  w.Arrivals().SetAsleep(false);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_TRUE(w.Page(1) && w.Page(1)->Transport().IsOpen()) << "plugged during sleep, not attached on waking";
  ASSERT_TRUE(PumpRounds(2));
  EXPECT_EQ(events_.size(), 2u) << "announced twice";

  w.Arrivals().SetAsleep(true);
  ASSERT_TRUE(bus_->Unplug("keyboard"));
  ASSERT_TRUE(PumpUntil([&] { return w.Slots().Path(0).empty(); }));
  ASSERT_TRUE(PumpRounds(2));
  EXPECT_EQ(events_.size(), 2u);
  w.Arrivals().SetAsleep(false);
  ASSERT_EQ(events_.size(), 4u);
  EXPECT_EQ(events_[2].rfind("removed", 0), 0u);
  EXPECT_FALSE(w.Page(1)->Transport().IsOpen());
  ASSERT_TRUE(PumpRounds(2));
  EXPECT_EQ(events_.size(), 4u);
}

TEST_F(DetectionThread, StopWritesItsTraceAndEndsTheThread) {
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  ASSERT_TRUE(PumpRounds(1));
  EXPECT_TRUE(w.StopDetection());
  EXPECT_FALSE(w.Detector().Running());
  EXPECT_EQ(TraceCount(L"抓取设备线程设定退出"), 1u);
  EXPECT_TRUE(w.StopSignal().IsSet());
}

// The stop event is reset by Start, before the thread runs: a stop that follows at once
// is never undone by the new thread.
TEST_F(DetectionThread, StopRightAfterStartIsNeverLost) {
  auto& w = MakeWindow();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(w.StartDetection());
    ASSERT_TRUE(w.StopDetection(2s)) << "round " << i;
  }
}

TEST_F(DetectionThread, FailedEnumerationEndsTheThreadWithoutAnnouncing) {
  BreakEnumeration();
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  EXPECT_TRUE(PumpUntil([&] { return !w.Detector().Running(); }));
  EXPECT_EQ(w.InstanceMessages(), 0);
  RepairEnumeration();
}

// With every slot taken no enumeration runs (here it would fail and end the thread); the
// removal probes go on, and the first free slot brings enumeration back.
TEST_F(DetectionThread, EverySlotConnectedMeansNoEnumeration) {
  for (const char* d : {"keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "mousepad", "headset"}) {
    ASSERT_TRUE(bus_->Plug(d));
  }
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  ASSERT_TRUE(PumpUntil([&] { return !w.Slots().AnyFree(); }));
  BreakEnumeration();
  ASSERT_TRUE(PumpRounds(3));
  EXPECT_TRUE(w.Detector().Running());

  ASSERT_TRUE(bus_->Unplug("headset"));
  EXPECT_TRUE(PumpUntil([&] { return !w.Detector().Running(); }));
  EXPECT_EQ(events_.back().rfind("removed 10 headset command", 0), 0u) << events_.back();
  RepairEnumeration();
}

// The thread is blocked in SendMessage (3090) while the window's thread is busy; the window
// then shuts detection down. Stop answers the pending send and the thread ends.
TEST_F(DetectionThread, StopWhileTheThreadWaitsInSendMessage) {
  auto& w = MakeWindow();
  ASSERT_TRUE(w.StartDetection());
  ASSERT_TRUE(bus_->Plug("keyboard"));
  // Not pumping: the thread gets stuck in its first send.
  ASSERT_TRUE(SenderBlocked());
  EXPECT_TRUE(events_.empty());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(w.StopDetection(3s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_FALSE(w.Detector().Running());
}

// The main window's own shutdown: the window is destroyed while the thread waits in
// SendMessage; the send fails, and the thread then stops without anyone pumping.
TEST_F(DetectionThread, DestroyingTheWindowReleasesABlockedSender) {
  DeviceSlots slots;
  StopEvent stop;
  int arrivals = 0;
  const msg::Hwnd window = msg::CreateWindow([&](msg::Hwnd, msg::MessageId m, msg::WParam, msg::LParam) {
    arrivals += m == msg::kDeviceArrivedMessage;
    return msg::LResult{0};
  });
  CDeviceDetector detector(slots, stop, window);
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_TRUE(detector.Start());
  ASSERT_TRUE(SenderBlocked());
  ASSERT_TRUE(msg::DestroyWindow(window));
  stop.Set();
  const auto start = std::chrono::steady_clock::now();
  std::thread waiter([&] { EXPECT_TRUE(detector.Stop(3s)); });  // not the window's thread
  waiter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(arrivals, 0);
}

}  // namespace
