#pragma once
// Internal to platform/messages: one thread's message queue and the process-wide window
// table. Callers use window_messages.h and message_loop.h instead.
//
// Locking: each queue has one mutex that guards everything in it, including the state of
// the windows it owns and the "finished" part of calls sent from its thread. The window
// table has its own mutex. No code holds two of these locks at once, so no lock order can
// deadlock; condition variables are notified after the lock is released.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/messages/message_types.h"

namespace lumvey::msg::detail {

using Clock = std::chrono::steady_clock;

class ThreadQueue;

enum class WindowState { kAlive, kDestroying, kDestroyed };

struct WindowRecord {
  Hwnd hwnd;
  std::shared_ptr<ThreadQueue> owner;
  WindowProc proc;  // called only on the owner thread; kept until the record is freed
  // Written only under owner->mutex; atomic so the owner thread may read it without.
  std::atomic<WindowState> state{WindowState::kAlive};
};

// One SendMessage waiting for the window's thread.
struct SentCall {
  Message message;
  std::shared_ptr<ThreadQueue> sender;
  // Guarded by sender->mutex.
  bool finished = false;
  bool delivered = false;  // the procedure ran (result is its answer)
  LResult result = 0;
};

struct Timer {
  Hwnd hwnd;
  WParam id = 0;
  Clock::duration interval{};
  Clock::time_point due;
};

using WakeHook = std::function<void()>;

class ThreadQueue {
 public:
  // --- Guarded by mutex ---
  std::mutex mutex;
  std::condition_variable cv;
  bool dead = false;  // the thread has ended
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SentCall>> sent;
  std::vector<Timer> timers;
  std::vector<std::shared_ptr<WindowRecord>> windows;  // alive or being destroyed
  bool quitRequested = false;
  int quitCode = 0;
  std::shared_ptr<const WakeHook> wakeHook;

  // Wakes the owner thread after something was queued (call without the lock held);
  // `hook` is the wake hook copied while the lock was held.
  void Wake(const std::shared_ptr<const WakeHook>& hook);

  // Runs the oldest incoming SendMessage, if any. Owner thread only.
  bool RunOneSent();

  // Picks the next posted message, quit or due timer (in that order), after running every
  // incoming SendMessage. `wait` blocks until there is one; `remove` takes it off the
  // queue (a timer is re-armed). Owner thread only.
  bool Next(Message* out, bool wait, bool remove);

  // The earliest timer's due time, if any timer runs. Caller holds the lock.
  std::optional<Clock::time_point> NextTimerDueLocked() const;

  // Called when the owning thread ends: its windows die and every caller still waiting
  // on them is released with a failure.
  void Shutdown();
};

// Finishes a sent call and wakes its sender. Later calls for the same call are ignored.
void FinishCall(SentCall& call, LResult result, bool delivered);

// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();

// The window table.
Hwnd AddWindow(const std::shared_ptr<WindowRecord>& record);
std::shared_ptr<WindowRecord> FindWindow(Hwnd hwnd);
void RemoveWindow(Hwnd hwnd);

}  // namespace lumvey::msg::detail
