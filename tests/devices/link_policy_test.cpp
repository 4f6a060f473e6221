// The link policy that the selector option's timers tick, without a window: a fake host
// runs its timers on a clock the test moves and plays the main window (3331 with lParam 1
// shows the option, 0 hides it); a fake device records what it is asked to do. A wireless
// mouse whose receiver is plugged in while the mouse is off, then switched on, goes
// through the same state machine the program runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "devices/link_policy.h"
#include "devices/usb_device.h"

namespace lumvey::devices {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
namespace selector = link::selector;

class FakeDevice : public COssiranUSBDevice {
 public:
  FakeDevice() : COssiranUSBDevice(link::kTypeMouse, L"mouse") {}
  void SetOpen(bool open) { m_transport.SetOpen(open); }

  void PushLightFrame() override { ++frames; }
  int ReadDevice() override {
    ++reads;
    if (closeOnRead) SetOpen(false);
    return 1;
  }
  int ResyncDevice() override { return ++resyncs; }
  void PollPower() override { ++powerQueries; }
  int IsLinkAlive() override {
    ++linkProbes;
    return linkAlive ? 1 : 0;
  }

  int frames = 0, reads = 0, resyncs = 0, powerQueries = 0, linkProbes = 0;
  bool linkAlive = true;
  bool closeOnRead = false;
};

// Periodic timers as the paint manager runs them: arming restarts a timer from now.
class FakeHost : public CLinkPolicy::IHost {
 public:
  void StartTimer(unsigned id, milliseconds period) override { timers[id] = {period, now + period}; }
  void StopTimer(unsigned id) override { timers.erase(id); }
  bool IsShown() const override { return shown; }
  void Hide() override { shown = false; }
  void ReportLink(bool up) override {
    reports.push_back(up);
    shownWhenTold.push_back(shown);
    shown = up;  // the main window shows or hides the option
  }

  // Fires every timer that falls due up to now + `span`, in time order.
  void Advance(CLinkPolicy& policy, milliseconds span) {
    const milliseconds end = now + span;
    for (;;) {
      auto next = std::min_element(timers.begin(), timers.end(),
                                   [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (next == timers.end() || next->second.due > end) break;
      now = next->second.due;
      next->second.due = now + next->second.period;
      const unsigned id = next->first;
      EXPECT_TRUE(policy.Tick(id)) << id;
    }
    now = end;
  }

  struct Timer {
    milliseconds period, due;
  };
  std::map<unsigned, Timer> timers;
  milliseconds now{0};
  bool shown = true;
  std::vector<bool> reports, shownWhenTold;
};

class LinkPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    policy.SetDevice(&device);
    policy.SetHasPowerPanel(true);
    device.SetOpen(true);
  }
  void Advance(milliseconds span) { host.Advance(policy, span); }
  // The schedule the policy keeps agrees with the timers the host runs.
  void ExpectScheduleMatchesHost() {
    ASSERT_EQ(policy.Armed().size(), host.timers.size());
    for (const auto& [id, period] : policy.Armed()) EXPECT_EQ(host.timers.at(id).period, period) << id;
  }

  FakeDevice device;
  FakeHost host;
  CLinkPolicy policy{host};
};

TEST_F(LinkPolicyTest, ByCableItReadsOnceThenPollsEveryFiveMsAndAsksForPowerEveryFiveSeconds) {
  policy.OnOpened();
  Advance(selector::kOpenDelay);
  EXPECT_EQ(device.reads, 1);
  EXPECT_EQ(device.linkProbes, 0) << "a cable needs no link probe";
  EXPECT_TRUE(host.reports.empty()) << "3331 is for links through a receiver";
  EXPECT_FALSE(policy.IsArmed(selector::kOpenTimer)) << "1001 runs once";
  EXPECT_FALSE(policy.IsArmed(selector::kLinkWatchTimer));
  ExpectScheduleMatchesHost();

  Advance(50ms);
  EXPECT_EQ(device.frames, 10);
  EXPECT_EQ(device.powerQueries, 1);
  Advance(4950ms);
  EXPECT_EQ(device.powerQueries, 1);
  Advance(50ms);
  EXPECT_EQ(device.powerQueries, 2);
  EXPECT_EQ(device.reads, 1);
  ExpectScheduleMatchesHost();

  // Unplugged: the next step of each timer stops it.
  device.SetOpen(false);
  const int frames = device.frames;
  Advance(10s);
  EXPECT_EQ(device.frames, frames);
  EXPECT_TRUE(host.timers.empty());
  EXPECT_TRUE(policy.Armed().empty());
}

TEST_F(LinkPolicyTest, PowerIsAskedForOnlyWithAPowerPanelAndWhileTheReadLeftTheDeviceOpen) {
  policy.SetHasPowerPanel(false);
  policy.OnOpened();
  Advance(10s);
  EXPECT_EQ(device.powerQueries, 0);
  EXPECT_GT(device.frames, 0);

  // A device lost during its first read gets no power query armed.
  policy.OnClosed();
  policy.SetHasPowerPanel(true);
  device.closeOnRead = true;
  policy.OnOpened();
  Advance(selector::kOpenDelay);
  EXPECT_FALSE(policy.IsArmed(selector::kPowerTimer));
}

// The mouse's receiver is plugged in, the mouse is off: the option hides (the window is
// told while it still shows), the link is tried every 3 s without telling the window
// again; the mouse is switched on: the next try reports the link, reads the mouse and
// starts the receiver's rhythm (poll every 500 ms, power, link watch at 2 s then every 3 s).
TEST_F(LinkPolicyTest, ASilentReceiverHidesTheDeviceAndIsRetriedUntilThePeripheralAnswers) {
  device.SetOnReceiver(true);
  device.linkAlive = false;
  policy.OnOpened();
  Advance(selector::kOpenDelay);
  ASSERT_EQ(host.reports, std::vector<bool>{false});
  EXPECT_TRUE(host.shownWhenTold[0]);
  EXPECT_FALSE(host.shown);
  EXPECT_EQ(policy.RetryCount(), 1);
  EXPECT_EQ(device.reads, 0);
  EXPECT_EQ(host.timers.size(), 1u) << "only the retry runs";
  EXPECT_EQ(host.timers.at(selector::kOpenTimer).period, selector::kNoLinkRetry);

  Advance(2999ms);
  EXPECT_EQ(device.linkProbes, 1);
  Advance(1ms);
  EXPECT_EQ(device.linkProbes, 2);
  EXPECT_EQ(policy.RetryCount(), 2);
  EXPECT_EQ(host.reports.size(), 1u) << "already hidden: the window is not told again";
  EXPECT_EQ(device.frames + device.reads + device.powerQueries, 0);

  device.linkAlive = true;
  Advance(3s);
  ASSERT_EQ(host.reports, (std::vector<bool>{false, true}));
  EXPECT_TRUE(host.shown);
  EXPECT_EQ(device.reads, 1);
  EXPECT_FALSE(policy.IsArmed(selector::kOpenTimer));
  Advance(5ms);
  EXPECT_EQ(device.frames, 1);
  Advance(5ms);
  EXPECT_EQ(device.frames, 1) << "through a receiver the poll step runs every 500 ms";
  Advance(495ms);
  EXPECT_EQ(device.frames, 2);
  EXPECT_EQ(device.powerQueries, 1);
  EXPECT_EQ(host.timers.at(selector::kLinkWatchTimer).period, selector::kFirstLinkWatch);
  Advance(1500ms);  // the first watch
  EXPECT_EQ(host.timers.at(selector::kLinkWatchTimer).period, selector::kLinkWatchPeriod);
  EXPECT_EQ(host.reports.size(), 2u) << "linked and shown: nothing to say";
  ExpectScheduleMatchesHost();
}

TEST_F(LinkPolicyTest, TheRetryCounterWrapsAtTwentyAndStartsAgainOnOpening) {
  device.SetOnReceiver(true);
  device.linkAlive = false;
  policy.OnOpened();
  Advance(selector::kOpenDelay);
  for (int i = 1; i < 20; ++i) Advance(3s);
  EXPECT_EQ(device.linkProbes, 20);
  EXPECT_EQ(policy.RetryCount(), 0);
  Advance(3s);
  EXPECT_EQ(policy.RetryCount(), 1);
  policy.OnOpened();
  EXPECT_EQ(policy.RetryCount(), 0);
}

// Through the receiver the watch reports a lost and a found link; a found one also asks for
// power. Back on the cable the watch stops and the poll step speeds up to 5 ms.
TEST_F(LinkPolicyTest, TheLinkWatchReportsChangesAndStopsOnTheCable) {
  policy.SetHasPowerPanel(false);  // only the watch asks for power here
  device.SetOnReceiver(true);
  policy.OnOpened();
  Advance(selector::kOpenDelay);
  ASSERT_EQ(host.reports, std::vector<bool>{true});

  device.linkAlive = false;
  Advance(2s);
  ASSERT_EQ(host.reports, (std::vector<bool>{true, false}));
  EXPECT_TRUE(host.shownWhenTold[1]);
  Advance(3s);
  EXPECT_EQ(host.reports.size(), 2u) << "lost and hidden: said once";

  device.linkAlive = true;
  Advance(3s);
  ASSERT_EQ(host.reports, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(device.powerQueries, 1);

  device.SetOnReceiver(false);
  Advance(3s);
  EXPECT_FALSE(policy.IsArmed(selector::kLinkWatchTimer));
  EXPECT_EQ(policy.Armed().at(selector::kPollTimer), 5ms);
  ExpectScheduleMatchesHost();
}

TEST_F(LinkPolicyTest, ResyncRunsOnceJobsAreTheCallersAndClosingStopsEverything) {
  EXPECT_TRUE(policy.Arm(selector::kResyncTimer, 50ms));
  EXPECT_TRUE(policy.Arm(selector::kJobTimerA, 0ms));
  EXPECT_EQ(host.timers.at(selector::kJobTimerA).period, 1ms) << "a timer runs at least 1 ms apart";
  EXPECT_FALSE(policy.Arm(1006, 10ms));
  EXPECT_FALSE(policy.Arm(3331, 10ms));
  EXPECT_FALSE(policy.Tick(selector::kJobTimerA));
  EXPECT_FALSE(policy.Tick(1006));
  policy.Stop(selector::kJobTimerA);

  Advance(49ms);
  EXPECT_EQ(device.resyncs, 0);
  Advance(1ms);
  EXPECT_EQ(device.resyncs, 1);
  Advance(1s);
  EXPECT_EQ(device.resyncs, 1);

  policy.OnOpened();
  policy.Arm(selector::kResyncTimer, 10ms);
  policy.OnClosed();
  EXPECT_TRUE(host.timers.empty());
  Advance(1s);
  EXPECT_EQ(device.reads + device.resyncs, 1);
}

TEST_F(LinkPolicyTest, WithoutADeviceEveryTimerStopsAtItsFirstTick) {
  policy.SetDevice(nullptr);
  for (unsigned id : {selector::kPollTimer, selector::kOpenTimer, selector::kPowerTimer, selector::kLinkWatchTimer,
                      selector::kResyncTimer}) {
    policy.Arm(id, 5ms);
  }
  Advance(5ms);
  EXPECT_TRUE(host.timers.empty());
  EXPECT_EQ(device.frames + device.reads + device.powerQueries + device.linkProbes + device.resyncs, 0);
}

}  // namespace
}  // namespace lumvey::devices
