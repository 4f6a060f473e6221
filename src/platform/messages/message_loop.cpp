/*
 * Implements the calling thread's message pump on top of its detail::ThreadQueue. Each function
 * first fetches the current thread's queue, and the queue's Next and RunOneSent do the choosing
 * and the answering of SendMessages. GetMessage, PeekMessage and RunMessageLoop form the plain
 * loop. ProcessPendingMessages runs one bounded round for a host's event loop, and
 * WaitProcessingSent answers only SendMessages while it waits for a condition. A quit request is a
 * flag and a code set under the queue mutex, which Next later hands out as WM_QUIT.
 */
#include "platform/messages/message_loop.h"

#include "platform/messages/system_messages.h"
#include "platform/messages/thread_queue.h"

namespace lumvey::msg {

using detail::Clock;
using detail::ThreadQueue;
using detail::WindowState;

bool GetMessage(Message* msg) {
  detail::CurrentQueue()->Next(msg, /*wait=*/true, /*remove=*/true);
  return msg->message != WM_QUIT;
}

bool PeekMessage(Message* msg, bool remove) {
  return detail::CurrentQueue()->Next(msg, /*wait=*/false, remove);
}

LResult DispatchMessage(const Message& msg) {
  std::shared_ptr<detail::WindowRecord> record = detail::FindWindow(msg.hwnd);
  // An unknown handle, another thread's window or a destroyed window gets 0, and no procedure is
  // called.
  if (!record || record->owner != detail::CurrentQueue() ||
      record->state.load() == WindowState::kDestroyed) {
    return 0;
  }
  return record->proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void PostQuitMessage(int exitCode) {
  std::shared_ptr<ThreadQueue> q = detail::CurrentQueue();
  std::lock_guard lock(q->mutex);
  q->quitRequested = true;
  q->quitCode = exitCode;
}

int RunMessageLoop() {
  Message msg;
  while (GetMessage(&msg)) DispatchMessage(msg);
  // When GetMessage returns false, msg holds WM_QUIT, whose wParam carries the exit code.
  return static_cast<int>(msg.wParam);
}

void SetWakeHook(std::function<void()> hook) {
  std::shared_ptr<ThreadQueue> q = detail::CurrentQueue();
  std::lock_guard lock(q->mutex);
  if (hook) {
    q->wakeHook = std::make_shared<const detail::WakeHook>(std::move(hook));
  } else {
    q->wakeHook.reset();
  }
}

std::optional<int> ProcessPendingMessages() {
  std::shared_ptr<ThreadQueue> q = detail::CurrentQueue();
  // Only a WM_QUIT with a null handle counts as the quit request; a WM_QUIT addressed to a window
  // is dispatched like any other message.
  auto isQuit = [](const Message& m) { return !m.hwnd && m.message == WM_QUIT; };
  // The empty body repeats RunOneSent until it reports that no SendMessage was left to run.
  while (q->RunOneSent()) {
  }
  std::size_t postedNow;
  {
    std::lock_guard lock(q->mutex);
    // The count is read once, so messages posted by handlers during this round wait for the next
    // call.
    postedNow = q->posted.size();
  }
  Message msg;
  // Each Next() also answers SendMessages that came in meanwhile. Posted messages come
  // first, so the budget covers those queued at the start (fewer if a window was
  // destroyed and took its messages with it).
  for (; postedNow > 0; --postedNow) {
    if (!q->Next(&msg, false, true)) break;
    if (isQuit(msg)) return static_cast<int>(msg.wParam);
    DispatchMessage(msg);
  }
  // Due timers: each fired one is re-armed into the future, so this ends.
  const Clock::time_point start = Clock::now();
  for (;;) {
    {
      std::lock_guard lock(q->mutex);
      if (!q->posted.empty()) break;  // posted by a handler: the next round takes it
      auto due = q->NextTimerDueLocked();
      // The loop continues while a quit is pending or a timer was due by the start time. Comparing
      // with start rather than now leaves any timer that a handler re-armed past start for the
      // next round.
      if (!q->quitRequested && (!due || *due > start)) break;
    }
    if (!q->Next(&msg, false, true)) break;
    if (isQuit(msg)) return static_cast<int>(msg.wParam);
    DispatchMessage(msg);
  }
  return std::nullopt;
}

std::optional<std::chrono::milliseconds> TimeUntilNextTimer() {
  std::shared_ptr<ThreadQueue> q = detail::CurrentQueue();
  std::lock_guard lock(q->mutex);
  auto due = q->NextTimerDueLocked();
  if (!due) return std::nullopt;
  const Clock::time_point now = Clock::now();
  if (*due <= now) return std::chrono::milliseconds(0);
  // Rounding up keeps a host from waking before the timer is due: 0.3 ms left gives 1 ms.
  return std::chrono::ceil<std::chrono::milliseconds>(*due - now);
}

size_t PendingSendCount() {
  std::shared_ptr<ThreadQueue> q = detail::CurrentQueue();
  std::lock_guard lock(q->mutex);
  return q->sent.size();
}

bool WaitProcessingSent(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  std::shared_ptr<ThreadQueue> q = detail::CurrentQueue();
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    while (q->RunOneSent()) {
    }
    if (ready()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    std::unique_lock lock(q->mutex);
    // A SendMessage that arrived after the last RunOneSent is run before the thread sleeps.
    if (!q->sent.empty()) continue;
    // Each sleep lasts at most 1 ms and never runs past the deadline, so ready is polled at least
    // every millisecond even when nothing notifies cv.
    q->cv.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(1)));
  }
}

}  // namespace lumvey::msg
