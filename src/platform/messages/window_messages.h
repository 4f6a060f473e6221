#pragma once
// Windows, and the two ways to reach them from any thread.
//
// A window belongs to the thread that created it; its procedure runs only there. Another
// thread reaches it with PostMessage (queued, returns at once) or SendMessage (runs on the
// window's thread and waits for the answer). A thread waiting in SendMessage still answers
// SendMessages aimed at its own windows, so two threads that send to each other do not
// deadlock. A sender is released with a failure when the window is destroyed or its thread
// ends before the call ran.
#include <chrono>

#include "platform/messages/message_types.h"

namespace lumvey::msg {

// Creates a window on the calling thread. Returns the null handle for an empty procedure.
Hwnd CreateWindow(WindowProc proc);

// Destroys a window of the calling thread: senders still waiting on it are released (their
// SendMessage fails), its queued messages and timers are dropped, then the procedure gets
// WM_DESTROY and, as its final message, WM_NCDESTROY. While it handles those, the window
// accepts direct sends from its own thread only. False for a dead handle or a window of
// another thread.
bool DestroyWindow(Hwnd hwnd);

// True while the window exists (also while it handles WM_DESTROY).
bool IsWindow(Hwnd hwnd);

// True when the window exists and belongs to the calling thread.
bool IsWindowOnCurrentThread(Hwnd hwnd);

// Queues a message for the window's thread and returns at once. False when the window is
// dead or being destroyed, or its thread has ended.
bool PostMessage(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam);

// Runs the window's procedure on its thread and returns its answer; a direct call when the
// caller is that thread. Returns 0 when the message could not be delivered.
LResult SendMessage(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam);

// SendMessage that tells delivery apart from a 0 answer and gives up after `timeout` (a
// call not yet started is withdrawn; one under way finishes unobserved). True and the
// answer in `*result` (when given) if the procedure ran.
bool SendMessageTimeout(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam,
                        std::chrono::milliseconds timeout, LResult* result = nullptr);

// Same, without a time limit.
bool TrySendMessage(Hwnd hwnd, MessageId message, WParam wParam, LParam lParam,
                    LResult* result = nullptr);

// Arms timer `id` of the window: WM_TIMER with wParam = id arrives on the window's thread
// every `interval` (at least 1 ms) until KillTimer. Arming an id again replaces it and
// restarts its period. Any thread may arm a window's timer. False for a dead window.
bool SetTimer(Hwnd hwnd, WParam id, std::chrono::milliseconds interval);

// Stops a timer. False when the window has no timer with that id.
bool KillTimer(Hwnd hwnd, WParam id);

}  // namespace lumvey::msg
