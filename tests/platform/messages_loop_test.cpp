// The plain message loop and the pieces a GUI host drives it with: posted-message order,
// quit, timers, the wake hook and one-round processing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "platform/messages/message_loop.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"

namespace lumvey::msg {
namespace {

using namespace std::chrono_literals;

// Private message numbers above WM_USER; the test procedures react only to these and to WM_TIMER.
constexpr MessageId kValue = WM_USER + 10;
constexpr MessageId kRepost = WM_USER + 11;

// Pumps the calling thread's queue until `done()` or `limit` passes.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // The deadline is taken once, so `limit` bounds the whole wait rather than each pass.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Message msg;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    while (PeekMessage(&msg)) DispatchMessage(msg);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Three threads post 500 values each at the same time, so only the order within one sender is
// fixed; the check therefore tracks an expected next value per sender.
TEST(MessagesLoop, PostedMessagesArriveInOrderBeforeQuit) {
  std::vector<std::pair<LParam, WParam>> seen;  // (sender, value)
  Hwnd hwnd = CreateWindow([&](Hwnd, MessageId m, WParam w, LParam l) -> LResult {
    if (m == kValue) seen.emplace_back(l, w);
    return 0;
  });
  constexpr WParam kPerSender = 500;
  std::vector<std::thread> senders;
  for (LParam sender = 0; sender < 3; ++sender) {
    senders.emplace_back([=] {
      for (WParam v = 0; v < kPerSender; ++v) EXPECT_TRUE(PostMessage(hwnd, kValue, v, sender));
    });
  }
  // Joining first puts all 1500 posts in the queue ahead of the quit request.
  for (auto& t : senders) t.join();
  PostMessage(hwnd, kValue, 0, 3);
  PostMessage(hwnd, kValue, 1, 3);
  PostQuitMessage(5);
  PostMessage(hwnd, kValue, 2, 3);  // posted after the quit request: still delivered first

  // RunMessageLoop returns the code given to PostQuitMessage, and the expected count of 1503
  // includes the message posted after it.
  EXPECT_EQ(RunMessageLoop(), 5);
  ASSERT_EQ(seen.size(), 3 * kPerSender + 3);
  std::map<LParam, WParam> next;
  // next[sender] starts at 0 through std::map's operator[], so each sender must run 0, 1, 2, ...
  // with no gap; sender 3 must give exactly 0, 1, 2.
  for (auto [sender, value] : seen) {
    EXPECT_EQ(value, next[sender]) << "sender " << sender;
    next[sender] = value + 1;
  }
  DestroyWindow(hwnd);
}

TEST(MessagesLoop, DestroyedWindowTakesItsQueuedMessagesAlong) {
  int delivered = 0;
  auto proc = [&](Hwnd, MessageId m, WParam, LParam) -> LResult {
    if (m == kValue) ++delivered;
    return 0;
  };
  Hwnd gone = CreateWindow(proc);
  Hwnd kept = CreateWindow(proc);
  PostMessage(gone, kValue, 0, 0);
  PostMessage(kept, kValue, 0, 0);
  // A 1 ms timer on the doomed window: the 5 ms sleep lets it come due, so a surviving timer would
  // show up as a WM_TIMER in the round or the peek below.
  SetTimer(gone, 1, 1ms);
  DestroyWindow(gone);
  std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(ProcessPendingMessages().has_value());
  EXPECT_EQ(delivered, 1);
  Message msg;
  EXPECT_FALSE(PeekMessage(&msg));
  DestroyWindow(kept);
}

TEST(MessagesLoop, TimersFireUntilKilledAndReArmingReplaces) {
  std::map<WParam, int> fired;
  Hwnd hwnd = CreateWindow([&](Hwnd self, MessageId m, WParam id, LParam) -> LResult {
    if (m != WM_TIMER) return 0;
    // Timer 1 is killed from inside its own third tick, and fired[1] must stay exactly 3, so no
    // tick may be delivered after the kill.
    if (++fired[id] == 3 && id == 1) {
      EXPECT_TRUE(KillTimer(self, 1));
    }
    return 0;
  });
  ASSERT_TRUE(SetTimer(hwnd, 1, 5ms));
  ASSERT_TRUE(SetTimer(hwnd, 2, 5ms));
  ASSERT_TRUE(SetTimer(hwnd, 3, 60s));
  // If the 60 s timer survived, fired[3] could not reach 10 within the 20 s pump limit.
  ASSERT_TRUE(SetTimer(hwnd, 3, 5ms));  // replaces the 60 s timer
  EXPECT_FALSE(KillTimer(hwnd, 4));

  ASSERT_TRUE(PumpUntil([&] { return fired[2] >= 10 && fired[3] >= 10; }, 20s));
  EXPECT_EQ(fired[1], 3);
  EXPECT_EQ(fired.count(4), 0u);

  DestroyWindow(hwnd);
  // Destroying the window drops its timers, and a dead handle accepts no new ones.
  EXPECT_FALSE(KillTimer(hwnd, 2));  // gone with the window
  EXPECT_FALSE(SetTimer(hwnd, 2, 5ms));
}

TEST(MessagesLoop, TimerArmedFromAnotherThreadWakesAWaitingLoop) {
  Hwnd hwnd = CreateWindow([](Hwnd, MessageId, WParam, LParam) -> LResult { return 0; });
  std::thread arm([&] {
    std::this_thread::sleep_for(20ms);  // let GetMessage go to sleep with no timer at all
    SetTimer(hwnd, 9, 1ms);
  });
  Message msg;
  // GetMessage has nothing to return until the other thread's SetTimer wakes it, since nothing
  // else is ever queued here.
  ASSERT_TRUE(GetMessage(&msg));
  arm.join();
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 9u);
  DestroyWindow(hwnd);
}

TEST(MessagesLoop, HostDrivenRoundsAreBoundedAndSeeQuit) {
  std::atomic<int> wakes{0};
  SetWakeHook([&] { ++wakes; });
  std::vector<WParam> seen;
  Hwnd hwnd = CreateWindow([&](Hwnd self, MessageId m, WParam w, LParam) -> LResult {
    if (m == kValue) seen.push_back(w);
    if (m == kRepost) {
      seen.push_back(w);
      // Chains 100 to 101 and stops there, one post per dispatch.
      if (w < 101) PostMessage(self, kRepost, w + 1, 0);  // a handler that queues more
    }
    return 0;
  });
  EXPECT_FALSE(TimeUntilNextTimer().has_value());

  std::thread([&] {
    PostMessage(hwnd, kValue, 1, 0);
    PostMessage(hwnd, kRepost, 100, 0);
  }).join();
  // Each post from the other thread called the hook, hence at least two wakes.
  EXPECT_GE(wakes.load(), 2);

  EXPECT_FALSE(ProcessPendingMessages().has_value());
  EXPECT_EQ(seen, (std::vector<WParam>{1, 100}));  // the re-post waits for the next round
  EXPECT_FALSE(ProcessPendingMessages().has_value());
  EXPECT_EQ(seen.back(), 101u);

  SetTimer(hwnd, 1, 10s);
  auto wait = TimeUntilNextTimer();
  ASSERT_TRUE(wait.has_value());
  EXPECT_GT(*wait, 0ms);
  EXPECT_LE(*wait, 10s);

  PostQuitMessage(3);
  // With a quit posted, the round returns its code, 3, instead of an empty optional.
  EXPECT_EQ(ProcessPendingMessages(), std::optional<int>(3));
  // The hook captures the local `wakes` by reference, so it is cleared before that counter goes
  // out of scope.
  SetWakeHook({});
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace lumvey::msg
