#pragma once
// Running a thread's message queue. A headless program or test uses the plain loop
// (GetMessage / DispatchMessage, or RunMessageLoop); a GUI host drives the same queue from
// its own event loop: it installs a wake hook, and when woken (or when the next timer is
// due) calls ProcessPendingMessages on the queue's thread.
//
// Order of delivery: incoming SendMessages first (they are never queued behind posted
// messages), then posted messages in the order they were posted, then the quit request,
// then timers that are due.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/messages/message_types.h"

namespace lumvey::msg {

// Waits for the next message of the calling thread and returns it in `*msg`; false when it
// is WM_QUIT (after PostQuitMessage). Incoming SendMessages are answered while it waits.
bool GetMessage(Message* msg);

// Like GetMessage without waiting: false when nothing is ready. WM_QUIT is returned as a
// message (msg->message == WM_QUIT, wParam = exit code). With remove == false the message
// stays queued.
bool PeekMessage(Message* msg, bool remove = true);

// Hands a message to its window's procedure. Only windows of the calling thread; returns
// the procedure's answer, or 0 when the window is gone.
LResult DispatchMessage(const Message& msg);

// Asks the calling thread's loop to end with `exitCode`, after the messages already posted.
void PostQuitMessage(int exitCode);

// GetMessage/DispatchMessage until WM_QUIT; returns the exit code.
int RunMessageLoop();

// Called from whatever thread queues something for the calling thread (a posted message,
// a SendMessage, a timer armed or re-armed). It runs without any lock of this layer held,
// must be cheap and thread-safe, and must not process messages itself (a GUI host posts an
// event to its own loop). An empty function removes the hook.
void SetWakeHook(std::function<void()> hook);

// Runs, on the calling thread: every incoming SendMessage, the posted messages that were
// queued when it started (not ones posted by their handlers, so it always returns), and
// the timers due now. Returns the exit code once PostQuitMessage was called (the request
// is consumed), otherwise nothing.
std::optional<int> ProcessPendingMessages();

// Time until the calling thread's next timer is due (zero when one is due already), or
// nothing when no timer runs.
std::optional<std::chrono::milliseconds> TimeUntilNextTimer();

// SendMessages from other threads that wait for the calling thread to run them (they run
// in GetMessage, PeekMessage, ProcessPendingMessages and WaitProcessingSent). Lets a test
// see that a sender is blocked without guessing how long that takes.
size_t PendingSendCount();

// Waits until `ready()` answers true or `timeout` passes, answering SendMessages to the
// calling thread's windows meanwhile (posted messages wait). For an owner that stops a
// worker thread which may be blocked sending to it. `ready` is polled at least every
// millisecond. Returns the last answer of `ready`.
bool WaitProcessingSent(const std::function<bool()>& ready, std::chrono::milliseconds timeout);

}  // namespace lumvey::msg
