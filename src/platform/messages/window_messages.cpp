/*
 * Builds windows on the per-thread queues and the process-wide window table. Each record names its
 * owning queue, and posts and timers are appended under that queue's mutex before the owner is
 * woken. A send either calls the procedure directly on the owner thread or queues a SentCall and
 * waits on the sender's own queue. DestroyWindow moves a record from alive through destroying to
 * destroyed. Each call taking a handle first finds it in the table, so a removed handle fails
 * without touching a queue.
 */
#include "platform/messages/window_messages.h"

#include <algorithm>
#include <optional>

#include "platform/messages/system_messages.h"
#include "platform/messages/thread_queue.h"

namespace lumvey::msg {

using detail::Clock;
using detail::SentCall;
using detail::ThreadQueue;
using detail::WindowRecord;
using detail::WindowState;

namespace {

// Removes the window's queued messages, calls and timers. Caller holds owner->mutex.
std::vector<std::shared_ptr<SentCall>> DropQueuedForLocked(ThreadQueue& q, Hwnd hwnd) {
  // Sent calls are returned rather than finished here: FinishCall takes the sender's mutex, which
  // must not be taken while this queue's lock is held.
  std::erase_if(q.posted, [&](const Message& m) { return m.hwnd == hwnd; });
  std::erase_if(q.timers, [&](const detail::Timer& t) { return t.hwnd == hwnd; });
  std::vector<std::shared_ptr<SentCall>> calls;
  for (auto it = q.sent.begin(); it != q.sent.end();) {
    if ((*it)->message.hwnd == hwnd) {
      calls.push_back(std::move(*it));
      it = q.sent.erase(it);
    } else {
      ++it;
    }
  }
  return calls;
}

// Sends across threads; waits until `deadline` if one is given.
bool SendAcross(const std::shared_ptr<WindowRecord>& record, const Message& message,
                std::optional<Clock::time_point> deadline, LResult* result) {
  // Answers come back through the sender's queue: FinishCall sets the fields under self->mutex and
  // notifies self->cv, which the loop below waits on.
  std::shared_ptr<ThreadQueue> self = detail::CurrentQueue();
  ThreadQueue& target = *record->owner;
  auto call = std::make_shared<SentCall>();
  call->message = message;
  call->sender = self;

  std::shared_ptr<const detail::WakeHook> hook;
  {
    std::lock_guard lock(target.mutex);
    // Tested under the target's lock, so no call is queued after DestroyWindow or Shutdown has
    // released that window's waiting senders.
    if (target.dead || record->state.load() != WindowState::kAlive) return false;
    target.sent.push_back(call);
    hook = target.wakeHook;
  }
  target.Wake(hook);

  std::unique_lock lock(self->mutex);
  for (;;) {
    if (call->finished) {
      if (result) *result = call->result;
      return call->delivered;
    }
    if (!self->sent.empty()) {
      // Someone sent to one of our windows while we wait: answer it, as the window's
      // thread would, so that mutual sends cannot deadlock.
      lock.unlock();
      self->RunOneSent();
      lock.lock();
      continue;
    }
    if (!deadline) {
      self->cv.wait(lock);
      continue;
    }
    // A timeout ends the wait only if the call is unfinished and no incoming send is queued;
    // otherwise the loop runs again, and wait_until on the passed deadline then returns at once.
    if (self->cv.wait_until(lock, *deadline) == std::cv_status::timeout && !call->finished &&
        self->sent.empty()) {
      break;
    }
  }

  // Timed out: withdraw the call if it has not started; otherwise it finishes unobserved.
  lock.unlock();
  {
    // Locked only after self->mutex is released. A call still found in the queue never reached the
    // procedure.
    std::lock_guard targetLock(target.mutex);
    auto it = std::find(target.sent.begin(), target.sent.end(), call);
    if (it != target.sent.end()) target.sent.erase(it);
  }
  lock.lock();
  if (call->finished) {
    if (result) *result = call->result;
    return call->delivered;
  }
  // Set under the sender's lock, so a FinishCall from a procedure still running returns early and
  // its result is dropped.
  call->finished = true;  // a late answer is ignored
  return false;
}

bool SendImpl(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam,
              std::optional<Clock::time_point> deadline, LResult* result) {
  if (result) *result = 0;
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  if (!record) return false;
  // Same thread: a direct call, allowed while the window handles WM_DESTROY; only a destroyed
  // window refuses.
  if (record->owner == detail::CurrentQueue()) {
    if (record->state.load() == WindowState::kDestroyed) return false;
    LResult answer = record->proc(hwnd, message, wParam, lParam);
    if (result) *result = answer;
    return true;
  }
  return SendAcross(record, Message{hwnd, message, wParam, lParam}, deadline, result);
}

}  // namespace

Hwnd CreateWindow(WindowProc proc) {
  if (!proc) return Hwnd{};
  auto record = std::make_shared<WindowRecord>();
  record->owner = detail::CurrentQueue();
  record->proc = std::move(proc);
  Hwnd hwnd = detail::AddWindow(record);
  // The two lists are filled under separate locks, one at a time.
  std::lock_guard lock(record->owner->mutex);
  record->owner->windows.push_back(record);
  return hwnd;
}

bool DestroyWindow(Hwnd hwnd) {
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  if (!record || record->owner != detail::CurrentQueue()) return false;
  ThreadQueue& q = *record->owner;
  std::vector<std::shared_ptr<SentCall>> released;
  {
    std::lock_guard lock(q.mutex);
    // A second DestroyWindow, including one made from the WM_DESTROY handler, returns false here.
    if (record->state.load() != WindowState::kAlive) return false;
    record->state.store(WindowState::kDestroying);
    released = DropQueuedForLocked(q, hwnd);
  }
  // Release waiting senders before the procedure's WM_DESTROY runs: that handler is where
  // the owner stops and waits for worker threads, which may be the very senders.
  for (auto& call : released) detail::FinishCall(*call, 0, false);

  record->proc(hwnd, WM_DESTROY, 0, 0);
  record->proc(hwnd, WM_NCDESTROY, 0, 0);

  {
    std::lock_guard lock(q.mutex);
    // From here IsWindow is false and direct sends fail, though the handle stays in the table
    // until RemoveWindow below.
    record->state.store(WindowState::kDestroyed);
    released = DropQueuedForLocked(q, hwnd);  // only timers can have come back meanwhile
    std::erase(q.windows, record);
  }
  for (auto& call : released) detail::FinishCall(*call, 0, false);
  detail::RemoveWindow(hwnd);
  return true;
}

bool IsWindow(Hwnd hwnd) {
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  return record && record->state.load() != WindowState::kDestroyed;
}

bool IsWindowOnCurrentThread(Hwnd hwnd) {
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  return record && record->state.load() != WindowState::kDestroyed &&
         record->owner == detail::CurrentQueue();
}

bool PostMessage(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam) {
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  if (!record) return false;
  ThreadQueue& q = *record->owner;
  std::shared_ptr<const detail::WakeHook> hook;
  {
    std::lock_guard lock(q.mutex);
    // Refused once destruction starts, as the window's queued messages have already been dropped.
    if (q.dead || record->state.load() != WindowState::kAlive) return false;
    q.posted.push_back(Message{hwnd, message, wParam, lParam});
    hook = q.wakeHook;
  }
  q.Wake(hook);
  return true;
}

LResult SendMessage(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam) {
  LResult result = 0;
  // The delivery flag is dropped: a failed send and an answer of 0 both give 0.
  SendImpl(hwnd, message, wParam, lParam, std::nullopt, &result);
  return result;
}

bool SendMessageTimeout(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam,
                        std::chrono::milliseconds timeout, LResult* result) {
  // The deadline is fixed here, so time spent answering incoming sends while waiting counts toward
  // the timeout.
  return SendImpl(hwnd, message, wParam, lParam, Clock::now() + timeout, result);
}

bool TrySendMessage(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam,
                    LResult* result) {
  return SendImpl(hwnd, message, wParam, lParam, std::nullopt, result);
}

bool SetTimer(Hwnd hwnd, WParam id, std::chrono::milliseconds interval) {
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  if (!record) return false;
  // Zero or negative intervals become 1 ms.
  const Clock::duration period = std::max<Clock::duration>(interval, std::chrono::milliseconds(1));
  ThreadQueue& q = *record->owner;
  std::shared_ptr<const detail::WakeHook> hook;
  {
    std::lock_guard lock(q.mutex);
    if (q.dead || record->state.load() != WindowState::kAlive) return false;
    const Clock::time_point due = Clock::now() + period;
    auto it = std::find_if(q.timers.begin(), q.timers.end(),
                           [&](const detail::Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it != q.timers.end()) {
      it->interval = period;
      it->due = due;
    } else {
      q.timers.push_back(detail::Timer{hwnd, id, period, due});
    }
    hook = q.wakeHook;
  }
  q.Wake(hook);  // the loop may be sleeping until a later timer
  return true;
}

bool KillTimer(Hwnd hwnd, WParam id) {
  std::shared_ptr<WindowRecord> record = detail::FindWindow(hwnd);
  if (!record) return false;
  ThreadQueue& q = *record->owner;
  std::lock_guard lock(q.mutex);
  // No thread or window-state check: any thread may stop a timer, including during destruction;
  // false when no timer matches.
  return std::erase_if(q.timers, [&](const detail::Timer& t) {
           return t.hwnd == hwnd && t.id == id;
         }) > 0;
}

}  // namespace lumvey::msg
