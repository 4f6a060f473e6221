// The selector option against a device that records what it is asked to do, with the
// paint manager's control timers fired on a clock the test moves: the poll step, the first
// read after opening, the power query, the link watch and its 3331 messages, one-shot jobs
// and resyncs asked for from another thread; the icons per type and the synchronisation
// look; selection inside the real main window.
#include <atomic>
#include <thread>

#include "devices/usb_device.h"
#include "panel_test_support.h"
#include "panels/device_option.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"

namespace lumvey::panels::testing {
namespace {

using namespace std::chrono_literals;
namespace selector = link::selector;

// Each device call the option makes only bumps a counter, so the tests can count reads, frames,
// resyncs, power queries and link probes.
class RecordingDevice : public devices::COssiranUSBDevice {
 public:
  RecordingDevice() : COssiranUSBDevice(2, L"mouse") {}
  // Toggles the transport's open state, which the option checks at its poll step.
  void SetOpen(bool open) { m_transport.SetOpen(open); }

  void PushLightFrame() override { ++frames; }
  int ReadDevice() override { return ++reads; }
  int ResyncDevice() override { return ++resyncs; }
  void PollPower() override { ++powerQueries; }
  // Every probe is counted, and the answer comes from linkAlive, so a test can switch the link off
  // or on between timer runs.
  int IsLinkAlive() override {
    ++linkProbes;
    return linkAlive ? 1 : 0;
  }

  int frames = 0, reads = 0, resyncs = 0, powerQueries = 0, linkProbes = 0;
  bool linkAlive = true;
};

// The two parameters of one kReceiverLinkMessage: the option's index in its row, and 1 for a link
// that is up or 0 for one that is lost.
struct LinkMessage {
  msg::WParam index;
  msg::LParam up;
};

class DeviceOptionTest : public SkinFixture {
 protected:
  void SetUp() override {
    SkinFixture::SetUp();
    // The window procedure records each link message together with the option's IsConnected state
    // at the moment the procedure runs.
    window = msg::CreateWindow([this](msg::Hwnd, msg::MessageId m, msg::WParam w, msg::LParam l) -> msg::LResult {
      if (m == msg::kReceiverLinkMessage) {
        // The window sees the option as it is when the message is sent.
        links.push_back({w, l});
        shownWhenTold.push_back(option->IsConnected());
      }
      return 0;
    });
    Show(L"XML_MAIN", {800, 572});
    row = Find<CContainerUI>(L"device_select_layout");
    // A first option in the row, so the one under test has index 1.
    row->Add(BuildDeviceOption(&pm));
    option = BuildDeviceOption(&pm);
    ASSERT_NE(option, nullptr);
    row->Add(option);
    option->SetDevice(&device);
    option->SetMainWindow(window);
    // Tab index 0 binds a power panel, which makes the option query power. Tests that pass -1 get
    // no power queries.
    option->SetPowerTab(L"device_power_switch", 0);
    option->SetVisible(true);
    device.SetOpen(true);
  }
  void TearDown() override {
    msg::DestroyWindow(window);
    SkinFixture::TearDown();
  }

  RecordingDevice device;  // outlives the window's options
  msg::Hwnd window;
  std::vector<LinkMessage> links;
  std::vector<bool> shownWhenTold;
  CContainerUI* row = nullptr;
  CDeviceOptionUI* option = nullptr;
};

TEST_F(DeviceOptionTest, ByCableTheOptionReadsThenPollsEveryFiveMsAndQueriesPower) {
  option->OnDeviceOpened();
  // The open timer fires once after kOpenDelay and reads the device.
  Advance(selector::kOpenDelay);
  EXPECT_EQ(device.reads, 1);
  EXPECT_EQ(device.linkProbes, 0) << "a cable needs no link probe";
  EXPECT_TRUE(links.empty()) << "3331 is for links through a receiver";
  EXPECT_FALSE(option->IsTimerArmed(selector::kOpenTimer)) << "1001 runs once";
  EXPECT_FALSE(option->IsTimerArmed(selector::kLinkWatchTimer));

  // By cable, each 5 ms poll step pushes one frame. Power is queried first 50 ms after the read,
  // then every 5 s, so the second query comes at 5050 ms and not at 5000 ms.
  for (int i = 0; i < 10; ++i) Advance(5ms);  // 50 ms: ten poll steps and the first power query
  EXPECT_EQ(device.frames, 10);
  EXPECT_EQ(device.powerQueries, 1);
  Advance(4950ms);
  EXPECT_EQ(device.powerQueries, 1) << "then every 5 s";
  Advance(50ms);
  EXPECT_EQ(device.powerQueries, 2);
  EXPECT_EQ(device.reads, 1);

  // Closed: the next step stops polling and sends nothing.
  device.SetOpen(false);
  // Once the transport is closed, the next poll step disarms both the poll timer and the power
  // timer, so the frame count stops growing.
  const int frames = device.frames;
  Advance(5ms);
  Advance(5s);
  EXPECT_EQ(device.frames, frames);
  EXPECT_FALSE(option->IsTimerArmed(selector::kPollTimer));
  EXPECT_FALSE(option->IsTimerArmed(selector::kPowerTimer));
}

TEST_F(DeviceOptionTest, ADeviceWithoutPowerPanelIsNotAskedForPower) {
  // Tab -1 means no power panel: no power is queried, while polling still pushes frames.
  option->SetPowerTab(L"device_power_switch", -1);
  option->OnDeviceOpened();
  Advance(selector::kOpenDelay);
  Advance(100ms);
  Advance(5s);
  EXPECT_EQ(device.powerQueries, 0);
  EXPECT_GT(device.frames, 0);
}

TEST_F(DeviceOptionTest, BehindAReceiverWithTheDeviceOffTheOptionHidesAndRetriesEveryThreeSeconds) {
  device.SetOnReceiver(true);
  device.linkAlive = false;
  option->OnDeviceOpened();
  // Behind a receiver with the link down, the first try sends index 1 with up 0, counts retry 1
  // and skips the read.
  Advance(selector::kOpenDelay);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].index, 1u);
  EXPECT_EQ(links[0].up, 0);
  EXPECT_TRUE(shownWhenTold[0]) << "the window learns of the loss while the option still shows";
  EXPECT_FALSE(option->IsConnected());
  EXPECT_EQ(option->GetRetryCount(), 1);
  EXPECT_EQ(device.reads, 0);

  // Retries come every 3000 ms, so at 2999 ms only the first probe has run.
  Advance(2999ms);
  EXPECT_EQ(device.linkProbes, 1);
  Advance(1ms);
  EXPECT_EQ(device.linkProbes, 2);
  EXPECT_EQ(option->GetRetryCount(), 2);
  EXPECT_EQ(links.size(), 1u) << "already hidden: the window is not told again";

  // The device is switched on: the next try reads it and starts the receiver's rhythm.
  device.linkAlive = true;
  // Once the link is alive, the next try sends up 1 and reads the device once. Polling then runs
  // every 500 ms: the first frame comes at 5 ms and the second at 505 ms.
  Advance(3s);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].up, 1);
  EXPECT_EQ(device.reads, 1);
  Advance(5ms);
  EXPECT_EQ(device.frames, 1);
  Advance(5ms);
  EXPECT_EQ(device.frames, 1) << "through a receiver the poll step runs every 500 ms";
  Advance(495ms);
  EXPECT_EQ(device.frames, 2);
  EXPECT_TRUE(option->IsTimerArmed(selector::kLinkWatchTimer));
}

TEST_F(DeviceOptionTest, TheRetryCounterWrapsAtTwenty) {
  device.SetOnReceiver(true);
  device.linkAlive = false;
  option->OnDeviceOpened();
  Advance(selector::kOpenDelay);
  // Each try raises the retry count. With the try at open, 19 more make 20 probes, and the count
  // wraps back to 0 at 20.
  for (int i = 1; i < 20; ++i) Advance(3s);
  EXPECT_EQ(device.linkProbes, 20);
  EXPECT_EQ(option->GetRetryCount(), 0);
}

TEST_F(DeviceOptionTest, TheLinkWatchReportsALostAndAFoundLink) {
  std::vector<std::wstring> traces;
  // The trace sink is swapped so the test can capture trace lines, and the previous sink is
  // restored before the checks.
  const trace::Sink previous = trace::SetSink([&](std::wstring_view t) { traces.emplace_back(t); });
  // With no power panel, every power query counted here comes from the link watch.
  option->SetPowerTab(L"device_power_switch", -1);  // only the watch asks for power here
  device.SetOnReceiver(true);
  option->OnDeviceOpened();
  Advance(selector::kOpenDelay);
  ASSERT_EQ(links.size(), 1u);  // found at once: 3331 with 1
  const int probes = device.linkProbes;

  // The watch first runs 2 s after the read and every 3 s after that. A link that is still up and
  // shown sends nothing.
  Advance(2s);  // the first watch: linked and shown, nothing to say
  EXPECT_EQ(device.linkProbes, probes + 1);
  EXPECT_EQ(links.size(), 1u);

  device.linkAlive = false;
  Advance(3s);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].up, 0);
  // The option is hidden as the main window would hide it after a lost-link message. When the link
  // comes back, the option sends up 1 and queries power once.
  option->SetVisible(false);  // the main window hides it

  const int power = device.powerQueries;
  device.linkAlive = true;
  Advance(3s);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[2].up, 1);
  EXPECT_EQ(device.powerQueries, power + 1);
  trace::SetSink(previous);
  // Both trace lines are compared exactly as the watch writes them.
  EXPECT_NE(std::find(traces.begin(), traces.end(), L"2.4gcesvdfherhue"), traces.end());
  EXPECT_NE(std::find(traces.begin(), traces.end(), L"2.4gcesvdfherhue  12312423 123342341"), traces.end());

  // Back on the cable the watch stops.
  device.SetOnReceiver(false);
  // Once the device is back on the cable, the watch disarms itself at its next run.
  Advance(3s);
  EXPECT_FALSE(option->IsTimerArmed(selector::kLinkWatchTimer));
}

TEST_F(DeviceOptionTest, AResyncAskedForFromAListenerThreadRunsOnceOnTheWindowThread) {
  // A resync requested from another thread does not arm the timer there. The request reaches the
  // window's thread, and the loop below pumps messages, at most 100 rounds, until the timer is
  // armed.
  std::thread listener([&] { option->ScheduleResync(50ms); });
  listener.join();
  EXPECT_FALSE(option->IsTimerArmed(selector::kResyncTimer)) << "the request waits for the window's thread";
  for (int i = 0; i < 100 && !option->IsTimerArmed(selector::kResyncTimer); ++i) {
    msg::ProcessPendingMessages();
  }
  ASSERT_TRUE(option->IsTimerArmed(selector::kResyncTimer));
  // The resync fires exactly 50 ms after it is armed and only once: a second later the count is
  // still 1.
  Advance(49ms);
  EXPECT_EQ(device.resyncs, 0);
  Advance(1ms);
  EXPECT_EQ(device.resyncs, 1);
  Advance(1s);
  EXPECT_EQ(device.resyncs, 1);
}

TEST_F(DeviceOptionTest, DeviceJobsRunOnceAndClosingDropsThem) {
  int a = 0, b = 0;
  EXPECT_TRUE(option->ScheduleJob(selector::kJobTimerA, 20ms, [&] { ++a; }));
  EXPECT_TRUE(option->ScheduleJob(selector::kJobTimerB, 40ms, [&] { ++b; }));
  // ScheduleJob refuses a timer that is not a job slot, such as the poll timer, and refuses a null
  // job.
  EXPECT_FALSE(option->ScheduleJob(selector::kPollTimer, 20ms, [] {}));
  EXPECT_FALSE(option->ScheduleJob(selector::kJobTimerA, 20ms, nullptr));
  // Job A falls due at 20 ms and job B at 40 ms; each runs exactly once.
  Advance(20ms);
  Advance(20ms);
  Advance(1s);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);

  EXPECT_TRUE(option->ScheduleJob(selector::kJobTimerA, 20ms, [&] { ++a; }));
  // Closing right after opening drops both the pending job and the open timer's read. No read
  // happens and no timer is left on the paint manager.
  option->OnDeviceOpened();
  option->OnDeviceClosed();
  Advance(1s);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(device.reads, 0);
  EXPECT_FALSE(option->IsConnected());
  EXPECT_FALSE(pm.NextTimerDue().has_value());
}

TEST_F(DeviceOptionTest, IconsFollowTheTypeAndTheSynchronisationCheck) {
  struct Case {
    int type, sub;
    const wchar_t* prefix;
  };
  for (const Case& c : {Case{1, 0, L"kb"}, Case{2, 3, L"ms"}, Case{3, 0, L"hard_mp"}, Case{3, 1, L"soft_mp"},
                        Case{4, 0, L"hd"}, Case{7, 0, L"hd"}, Case{5, 0, L"hub"}, Case{9, 0, L"unknow"},
                        Case{3, 2, L""}}) {
    // Type 3 picks a hard or a soft prefix by its sub-type, and sub-type 2 gives an empty prefix.
    // Types 4 and 7 share "hd", and type 9 gives "unknow".
    EXPECT_EQ(DeviceIconPrefix(c.type, c.sub), c.prefix) << c.type << "/" << c.sub;
  }

  auto* select = static_cast<COptionUI*>(option->FindSubControl(L"device_select")->GetInterface(L"Option"));
  // Setting the type writes the same icon file to both the normal and the disabled image, and sets
  // the tooltip.
  option->SetDeviceType(1, 0);
  auto has = [](const CDuiString& image, const wchar_t* file) { return image.find(file) != CDuiString::npos; };
  EXPECT_TRUE(has(select->GetNormalImage(), L"common/device_ico/kb_device_normal.png"));
  EXPECT_TRUE(has(select->GetDisabledImage(), L"common/device_ico/kb_device_normal.png"));
  EXPECT_EQ(select->GetToolTip(), L"Keyboard");

  // A mouse pad of an unknown kind keeps what it had.
  option->SetDeviceType(3, 7);
  // The empty prefix leaves the earlier images untouched.
  EXPECT_TRUE(has(select->GetNormalImage(), L"kb_device_normal.png"));

  // Checking the synchronisation box by hand swaps in the synchronised pair.
  auto* sync = option->FindSubControl(L"synchro_device_select");
  sync->SetVisible(true);
  pm.UpdateLayout();
  Mouse(InputType::kMouseMove, Center(sync));
  Mouse(InputType::kButtonDown, Center(sync));
  Mouse(InputType::kButtonUp, Center(sync));
  ASSERT_TRUE(option->IsSynchronised());
  EXPECT_TRUE(has(select->GetNormalImage(), L"kb_device_synchro_normal.png"));
  // Clearing synchronisation in code restores the plain pair for both the normal and the disabled
  // image.
  option->SetSynchronised(false);
  EXPECT_TRUE(has(select->GetNormalImage(), L"kb_device_normal.png"));
  EXPECT_TRUE(has(select->GetDisabledImage(), L"kb_device_normal.png"));
}

TEST_F(DeviceOptionTest, SelectingAnOptionShowsItsPageAndUnselectsTheOther) {
  auto* pages = Find<CTabLayoutUI>(L"device_switch");
  // Two blank pages give the tab layout indexes 0 and 1 for the two options to bind.
  pages->Add(new CControlUI);
  pages->Add(new CControlUI);
  auto* first = static_cast<CDeviceOptionUI*>(row->GetItemAt(0));
  first->SetBindTab(L"device_switch", 0);
  option->SetBindTab(L"device_switch", 1);
  first->SetVisible(true);
  // The name key is looked up and shown in the option's name label: "keyboard" becomes "Keyboard".
  first->SetNameKey(L"keyboard");
  pm.UpdateLayout();
  EXPECT_EQ(first->FindSubControl(L"device_select_name")->GetText(), L"Keyboard");

  // Selecting the option switches the tab layout to its bound page, 1, and sends one
  // select-changed notice.
  ASSERT_TRUE(option->Select());
  EXPECT_TRUE(option->IsSelected());
  EXPECT_EQ(pages->GetCurSel(), 1);
  EXPECT_EQ(notices.Count(notify::kSelectChanged), 1);

  // A click on the other one.
  Mouse(InputType::kMouseMove, Center(first));
  Mouse(InputType::kButtonDown, Center(first));
  Mouse(InputType::kButtonUp, Center(first));
  EXPECT_TRUE(first->IsSelected());
  EXPECT_FALSE(option->IsSelected());
  EXPECT_EQ(pages->GetCurSel(), 0);
}

}  // namespace
}  // namespace lumvey::panels::testing
