// Hot-plug storm: 200 plugs and unplugs of keyboard and mouse, by cable and by receiver,
// including cable and receiver of one peripheral at once (switches). Every arrival, removal
// and switch must be reported exactly once, in order, and nothing may be left behind: no
// file descriptor, no thread.
//
// The detection thread polls every 100 ms, so 200 steps through it would take most of a
// minute. Most steps therefore run the detection passes directly on the test's thread,
// delivering 3090 / 3091 to the same headless window with SendMessage (a direct call there),
// which exercises the same handlers, attach, detach and switch code. The last steps go
// through the real thread, each waited for with a bounded wait.
#include <dirent.h>

#include <algorithm>
#include <map>
#include <set>

#include "detection_fixture.h"
#include "device_link/detection_passes.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"

using namespace lumvey;
using namespace lumvey::link;
using namespace std::chrono_literals;

namespace {

size_t CountEntries(const char* dir) {
  size_t n = 0;
  if (DIR* d = opendir(dir)) {
    while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;  // includes the fd opendir holds, the same every time
}

struct Step {
  bool plug;
  std::string device;
};

// The 20-step pattern repeated 10 times: each device alone, then a peripheral switching
// between its receiver and its cable.
std::vector<Step> StormSteps() {
  const std::vector<Step> pattern = {
      {true, "keyboard"},        {false, "keyboard"},       {true, "mouse-receiver"},
      {false, "mouse-receiver"}, {true, "mouse"},           {false, "mouse"},
      {true, "keyboard-receiver"}, {false, "keyboard-receiver"},
      {true, "mouse-receiver"},  {true, "mouse"},           {false, "mouse"},
      {true, "mouse"},           {false, "mouse-receiver"}, {false, "mouse"},
      {true, "keyboard-receiver"}, {true, "keyboard"},      {false, "keyboard"},
      {true, "keyboard"},        {false, "keyboard"},       {false, "keyboard-receiver"}};
  std::vector<Step> steps;
  for (int i = 0; i < 10; ++i) steps.insert(steps.end(), pattern.begin(), pattern.end());
  return steps;
}

class DetectionStorm : public test::DetectionFixture {
 protected:
  // The events one step must produce, given what is plugged before it.
  std::vector<std::string> Expected(const Step& step) {
    const bool isReceiver = step.device.find("receiver") != std::string::npos;
    const std::string cable = isReceiver ? step.device.substr(0, step.device.find('-')) : step.device;
    const std::string receiver = cable + "-receiver";
    const auto slots = test::SlotsOf(step.device);  // {command, event}
    const std::string node = step.plug ? bus_->Devnodes(step.device).back() : nodes_[step.device];
    const std::string tokens = std::string("#vid_320f&pid_") +
                               (step.device == "keyboard" ? "50f6" : step.device == "keyboard-receiver" ? "1000"
                                : step.device == "mouse" ? "2000" : "3000") + "&mi_01&col0";
    const std::string type = step.device;
    std::vector<std::string> out;
    const std::string cmd = std::to_string(slots[0]) + " " + type + " command " + node + tokens + "4";
    const std::string evt = std::to_string(slots[1]) + " " + type + " event " + node + tokens + "3";
    const bool partnerPresent = plugged_.count(isReceiver ? cable : receiver) != 0;
    const auto cableSlot = test::SlotsOf(cable)[0], receiverSlot = test::SlotsOf(receiver)[0];
    if (step.plug) {
      out = {"arrived " + evt, "arrived " + cmd};
      if (partnerPresent && !isReceiver) out.push_back("switched " + std::to_string(cableSlot) + " cable");
    } else {
      out = {"removed " + cmd};
      if (partnerPresent && !isReceiver) out.push_back("switched " + std::to_string(receiverSlot) + " receiver");
      out.push_back("removed " + evt);
    }
    return out;
  }

  void Apply(const Step& step) {
    if (step.plug) {
      ASSERT_TRUE(bus_->Plug(step.device));
      nodes_[step.device] = bus_->Devnodes(step.device).back();
      plugged_.insert(step.device);
    } else {
      ASSERT_TRUE(bus_->Unplug(step.device));
      plugged_.erase(step.device);
    }
  }

  std::map<std::string, std::string> nodes_;
  std::set<std::string> plugged_;
};

TEST_F(DetectionStorm, EveryChangeReportedOnceAndNothingLeaks) {
  const size_t fdsBefore = CountEntries("/proc/self/fd");
  const size_t threadsBefore = CountEntries("/proc/self/task");
  const auto steps = StormSteps();
  ASSERT_EQ(steps.size(), 200u);
  const size_t threadedFrom = 180;  // the last 20 steps go through the detection thread
  {
    auto& w = MakeWindow();
    DetectionPasses passes(w.Slots());
    const auto send = [&](msg::MessageId m) {
      return [&, m](size_t slot) { msg::SendMessage(w.Window(), m, slot, 0); };
    };
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i) + (steps[i].plug ? " plug " : " unplug ") + steps[i].device);
      if (i == threadedFrom) {
        ASSERT_TRUE(w.StartDetection());
      }
      const std::vector<std::string> expected = steps[i].plug ? std::vector<std::string>{} : Expected(steps[i]);
      Apply(steps[i]);
      const std::vector<std::string> want = steps[i].plug ? Expected(steps[i]) : expected;
      const size_t from = events_.size();
      if (i < threadedFrom) {
        passes.RemovalPass(send(msg::kDeviceRemovedMessage));
        ASSERT_TRUE(passes.EnumerationPass(send(msg::kDeviceArrivedMessage)));
      } else {
        PumpUntil([&] { return events_.size() >= from + want.size(); }, 3s);
      }
      const std::vector<std::string> got(events_.begin() + long(from), events_.end());
      ASSERT_EQ(got, want);
    }
    // Nothing late: a few more rounds bring no further event.
    const size_t total = events_.size();
    ASSERT_TRUE(PumpRounds(3));
    EXPECT_EQ(events_.size(), total);
    EXPECT_EQ(w.InstanceMessages(), 1);
    ASSERT_TRUE(w.StopDetection());
    window_.reset();
  }
  // Sim endpoint threads and host connections wind down asynchronously: wait, bounded.
  PumpUntil([&] {
    return CountEntries("/proc/self/fd") == fdsBefore && CountEntries("/proc/self/task") == threadsBefore;
  }, 3s);
  EXPECT_EQ(CountEntries("/proc/self/fd"), fdsBefore);
  EXPECT_EQ(CountEntries("/proc/self/task"), threadsBefore);
}

}  // namespace
