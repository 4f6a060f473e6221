// SendMessage and PostMessage between threads: where procedures run, what a sender gets,
// and that no combination of waiting threads, destroyed windows or ended threads hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "platform/messages/message_loop.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"

namespace lumvey::msg {
namespace {

using namespace std::chrono_literals;

constexpr MessageId kQuery = WM_USER + 1;
constexpr MessageId kBounce = WM_USER + 2;
constexpr MessageId kArrived = WM_USER + 3;
constexpr MessageId kStopLoop = WM_USER + 99;

// Runs `body` on a thread and fails the whole run if it has not finished in `limit`: a
// deadlock must show up as a failure, not as a suite that hangs.
void FinishesWithin(std::chrono::seconds limit, const std::function<void()>& body) {
  std::packaged_task<void()> task(body);
  auto done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "did not finish within " << limit.count() << " s (deadlock)";
    std::fflush(nullptr);
    std::abort();
  }
  runner.join();
}

// A thread with one window and a running message loop, like the program's UI thread.
class UiThread {
 public:
  explicit UiThread(WindowProc proc) {
    std::promise<Hwnd> created;
    auto hwnd = created.get_future();
    thread_ = std::thread([this, &created, proc = std::move(proc)] {
      threadId_ = std::this_thread::get_id();
      created.set_value(CreateWindow([proc](Hwnd h, MessageId m, WParam w, LParam l) -> LResult {
        if (m == kStopLoop) {
          DestroyWindow(h);
          PostQuitMessage(0);
          return 0;
        }
        return proc(h, m, w, l);
      }));
      RunMessageLoop();
    });
    hwnd_ = hwnd.get();
  }
  ~UiThread() {
    PostMessage(hwnd_, kStopLoop, 0, 0);
    thread_.join();
  }
  Hwnd hwnd() const { return hwnd_; }
  std::thread::id id() const { return threadId_; }

 private:
  std::thread thread_;
  std::thread::id threadId_;
  Hwnd hwnd_;
};

TEST(MessagesSend, RunsOnTheWindowThreadAndReturnsItsAnswer) {
  std::atomic<bool> ranOnOwner{false};
  std::thread::id owner;
  UiThread ui([&](Hwnd, MessageId m, WParam w, LParam l) -> LResult {
    if (m != kQuery) return 0;
    ranOnOwner = std::this_thread::get_id() == owner;
    return static_cast<LResult>(w) * 10 + l;
  });
  owner = ui.id();  // written before any message is sent; the send publishes it

  EXPECT_EQ(SendMessage(ui.hwnd(), kQuery, 4, 2), 42);
  EXPECT_TRUE(ranOnOwner);
  LResult answer = -1;
  EXPECT_TRUE(TrySendMessage(ui.hwnd(), kQuery, 0, 0, &answer));
  EXPECT_EQ(answer, 0);  // a real 0 answer, told apart from a failure
  EXPECT_TRUE(SendMessageTimeout(ui.hwnd(), kQuery, 1, 1, 5000ms, &answer));
  EXPECT_EQ(answer, 11);
}

TEST(MessagesSend, OnTheOwnerThreadIsADirectCall) {
  // No loop runs on this thread: only a direct call can answer.
  int depth = 0;
  Hwnd hwnd = CreateWindow([&](Hwnd self, MessageId m, WParam w, LParam) -> LResult {
    if (m != kQuery) return 0;
    ++depth;
    return w == 0 ? 0 : 1 + SendMessage(self, kQuery, w - 1, 0);  // nests into itself
  });
  EXPECT_EQ(SendMessage(hwnd, kQuery, 5, 0), 5);
  EXPECT_EQ(depth, 6);
  Message msg;
  EXPECT_FALSE(PeekMessage(&msg));  // nothing was queued on the way
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(MessagesSend, MutualSendsBetweenTwoThreadsDoNotDeadlock) {
  // Each window answers n by sending n-1 to the other one and adding 1: every level waits
  // in SendMessage while the other thread sends back to it.
  std::atomic<std::uint64_t> peerA{0}, peerB{0};
  auto bouncer = [](std::atomic<std::uint64_t>& peer) {
    return [&peer](Hwnd, MessageId m, WParam w, LParam) -> LResult {
      if (m != kBounce || w == 0) return 0;
      return 1 + SendMessage(Hwnd::FromValue(peer.load()), kBounce, w - 1, 0);
    };
  };
  UiThread a(bouncer(peerB));
  UiThread b(bouncer(peerA));
  peerA = a.hwnd().Value();
  peerB = b.hwnd().Value();

  FinishesWithin(20s, [&] {
    // Both chains at once, from two outside threads, several rounds.
    for (int round = 0; round < 20; ++round) {
      LResult fromB = 0;
      std::thread other([&] { fromB = SendMessage(b.hwnd(), kBounce, 15, 0); });
      EXPECT_EQ(SendMessage(a.hwnd(), kBounce, 30, 0), 30);
      other.join();
      EXPECT_EQ(fromB, 15);
    }
  });
}

TEST(MessagesSend, DeadWindowsRefuseAndHandlesAreNotReused) {
  Hwnd hwnd = CreateWindow([](Hwnd, MessageId, WParam, LParam) -> LResult { return 1; });
  ASSERT_TRUE(IsWindow(hwnd));
  ASSERT_TRUE(DestroyWindow(hwnd));

  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_FALSE(PostMessage(hwnd, kQuery, 0, 0));
  EXPECT_EQ(SendMessage(hwnd, kQuery, 0, 0), 0);
  std::thread([&] {
    EXPECT_FALSE(TrySendMessage(hwnd, kQuery, 0, 0));
    EXPECT_FALSE(PostMessage(hwnd, kQuery, 0, 0));
  }).join();
  EXPECT_FALSE(PostMessage(Hwnd{}, kQuery, 0, 0));

  Hwnd next = CreateWindow([](Hwnd, MessageId, WParam, LParam) -> LResult { return 1; });
  EXPECT_NE(next, hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
  DestroyWindow(next);
}

// The main window's shutdown: its WM_DESTROY handler stops the detection thread and waits
// for it, while that thread is blocked sending to the very window. Destruction must release
// the sender (its call fails, the procedure never sees it) so the wait ends.
TEST(MessagesSend, DestroyReleasesAWorkerBlockedSendingToTheWindow) {
  FinishesWithin(20s, [] {
    std::atomic<bool> stop{false};
    std::atomic<int> arrivedSeen{0};
    std::atomic<int> failedSends{0};
    std::promise<void> sendQueued;
    std::once_flag once;
    SetWakeHook([&] { std::call_once(once, [&] { sendQueued.set_value(); }); });

    std::thread worker;
    Hwnd main = CreateWindow([&](Hwnd, MessageId m, WParam, LParam) -> LResult {
      if (m == kArrived) ++arrivedSeen;
      if (m == WM_DESTROY) {
        stop = true;
        worker.join();  // a plain wait, not answering sends
      }
      return 0;
    });
    worker = std::thread([&] {
      while (!stop) {
        if (!TrySendMessage(main, kArrived, 0, 0)) ++failedSends;
      }
    });

    sendQueued.get_future().wait();  // the worker now waits on a thread that will not pump
    EXPECT_TRUE(DestroyWindow(main));
    SetWakeHook({});
    EXPECT_EQ(arrivedSeen, 0);
    EXPECT_GE(failedSends, 1);
  });
}

TEST(MessagesSend, EndedThreadReleasesItsSendersAndRefusesNewOnes) {
  FinishesWithin(20s, [] {
    std::promise<Hwnd> created;
    std::promise<void> sendQueued;
    std::atomic<bool> called{false};
    std::thread owner([&] {
      std::once_flag once;
      SetWakeHook([&] { std::call_once(once, [&] { sendQueued.set_value(); }); });
      created.set_value(CreateWindow([&](Hwnd, MessageId, WParam, LParam) -> LResult {
        called = true;
        return 1;
      }));
      sendQueued.get_future().wait();
      SetWakeHook({});
      // Ends without destroying its window or answering the call.
    });
    Hwnd hwnd = created.get_future().get();
    EXPECT_FALSE(TrySendMessage(hwnd, kQuery, 0, 0));
    owner.join();
    EXPECT_FALSE(called);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, kQuery, 0, 0));
    EXPECT_EQ(SendMessage(hwnd, kQuery, 0, 0), 0);
  });
}

TEST(MessagesSend, TimedOutCallIsWithdrawnAndNeverRuns) {
  int calls = 0;
  Hwnd hwnd = CreateWindow([&](Hwnd, MessageId m, WParam, LParam) -> LResult {
    if (m == kQuery) ++calls;
    return 7;
  });
  bool delivered = true;
  std::thread([&] {
    LResult answer = -1;
    delivered = SendMessageTimeout(hwnd, kQuery, 0, 0, 30ms, &answer);
    EXPECT_EQ(answer, 0);
  }).join();  // this thread never pumps meanwhile
  EXPECT_FALSE(delivered);
  Message msg;
  EXPECT_FALSE(PeekMessage(&msg));  // the withdrawn call is not answered late
  EXPECT_EQ(calls, 0);
  DestroyWindow(hwnd);
}

// An owner that waits for its worker while answering sends: the worker's sends get through
// and it ends on its own.
TEST(MessagesSend, OwnerWaitingWhileAnsweringSendsLetsTheWorkerFinish) {
  int answered = 0;
  Hwnd hwnd = CreateWindow([&](Hwnd, MessageId m, WParam w, LParam) -> LResult {
    if (m != kArrived) return 0;
    ++answered;
    return static_cast<LResult>(w) + 1;
  });
  std::atomic<bool> done{false};
  std::atomic<bool> allAnswered{true};
  std::thread worker([&] {
    for (WParam slot = 0; slot < 50; ++slot) {
      if (SendMessage(hwnd, kArrived, slot, 0) != static_cast<LResult>(slot) + 1) {
        allAnswered = false;
      }
    }
    done = true;
  });
  EXPECT_TRUE(WaitProcessingSent([&] { return done.load(); }, 20s));
  worker.join();
  EXPECT_TRUE(allAnswered);
  EXPECT_EQ(answered, 50);
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace lumvey::msg
