#include "platform/messages/thread_queue.h"

#include <unordered_map>

#include "platform/messages/system_messages.h"

namespace lumvey::msg::detail {
namespace {

struct WindowTable {
  std::mutex mutex;
  std::uint64_t lastId = 0;
  std::unordered_map<Hwnd, std::shared_ptr<WindowRecord>> windows;
};

// Never destroyed: threads may still end (and tear down their windows) during exit.
WindowTable& Table() {
  static auto* table = new WindowTable;
  return *table;
}

// Owns the thread's queue; its destructor runs when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) queue->Shutdown();
  }
};

thread_local QueueHolder t_holder;

}  // namespace

Hwnd AddWindow(const std::shared_ptr<WindowRecord>& record) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  record->hwnd = Hwnd::FromValue(++table.lastId);
  table.windows.emplace(record->hwnd, record);
  return record->hwnd;
}

std::shared_ptr<WindowRecord> FindWindow(Hwnd hwnd) {
  if (!hwnd) return nullptr;
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.windows.find(hwnd);
  return it == table.windows.end() ? nullptr : it->second;
}

void RemoveWindow(Hwnd hwnd) {
  std::shared_ptr<WindowRecord> keep;  // the record may hold the last owner reference
  WindowTable& table = Table();
  {
    std::lock_guard lock(table.mutex);
    auto it = table.windows.find(hwnd);
    if (it == table.windows.end()) return;
    keep = std::move(it->second);
    table.windows.erase(it);
  }
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_holder.queue) t_holder.queue = std::make_shared<ThreadQueue>();
  return t_holder.queue;
}

void FinishCall(SentCall& call, LResult result, bool delivered) {
  {
    std::lock_guard lock(call.sender->mutex);
    if (call.finished) return;
    call.finished = true;
    call.delivered = delivered;
    call.result = result;
  }
  call.sender->cv.notify_all();
}

void ThreadQueue::Wake(const std::shared_ptr<const WakeHook>& hook) {
  cv.notify_all();
  if (hook && *hook) (*hook)();
}

bool ThreadQueue::RunOneSent() {
  std::shared_ptr<SentCall> call;
  {
    std::lock_guard lock(mutex);
    if (sent.empty()) return false;
    call = std::move(sent.front());
    sent.pop_front();
  }
  // A window being destroyed has already released its queued callers, so only a window
  // that is still whole gets here; check anyway, the procedure must never run after death.
  std::shared_ptr<WindowRecord> record = FindWindow(call->message.hwnd);
  if (record && record->state.load() == WindowState::kAlive) {
    const Message& m = call->message;
    LResult result = record->proc(m.hwnd, m.message, m.wParam, m.lParam);
    FinishCall(*call, result, true);
  } else {
    FinishCall(*call, 0, false);
  }
  return true;
}

std::optional<Clock::time_point> ThreadQueue::NextTimerDueLocked() const {
  std::optional<Clock::time_point> due;
  for (const Timer& t : timers) {
    if (!due || t.due < *due) due = t.due;
  }
  return due;
}

bool ThreadQueue::Next(Message* out, bool wait, bool remove) {
  for (;;) {
    while (RunOneSent()) {
    }
    std::unique_lock lock(mutex);
    if (!sent.empty()) continue;  // a call arrived in between: run it first
    if (!posted.empty()) {
      *out = posted.front();
      if (remove) posted.pop_front();
      return true;
    }
    if (quitRequested) {
      *out = Message{Hwnd{}, WM_QUIT, static_cast<WParam>(quitCode), 0};
      if (remove) quitRequested = false;
      return true;
    }
    const Clock::time_point now = Clock::now();
    Timer* earliest = nullptr;
    for (Timer& t : timers) {
      if (t.due <= now && (!earliest || t.due < earliest->due)) earliest = &t;
    }
    if (earliest) {
      *out = Message{earliest->hwnd, WM_TIMER, earliest->id, 0};
      // Re-armed from now: a late loop gets one message, not a burst of catch-ups.
      if (remove) earliest->due = now + earliest->interval;
      return true;
    }
    if (!wait) return false;
    if (auto due = NextTimerDueLocked()) {
      cv.wait_until(lock, *due);
    } else {
      cv.wait(lock);
    }
  }
}

void ThreadQueue::Shutdown() {
  std::vector<std::shared_ptr<SentCall>> calls;
  std::vector<std::shared_ptr<WindowRecord>> owned;
  {
    std::lock_guard lock(mutex);
    dead = true;
    calls.assign(sent.begin(), sent.end());
    sent.clear();
    posted.clear();
    timers.clear();
    owned.swap(windows);
    for (auto& w : owned) w->state.store(WindowState::kDestroyed);
    wakeHook.reset();
  }
  for (auto& call : calls) FinishCall(*call, 0, false);
  // The procedures are not called: the thread's other thread-local objects may already be
  // gone. Dropping the records also breaks the record → queue reference.
  for (auto& w : owned) RemoveWindow(w->hwnd);
}

}  // namespace lumvey::msg::detail
