#pragma once
// Shared pieces of the D-Bus layer's tests.
//
// The bus: every run of this test program happens on a private session bus. Before main,
// the program re-executes itself under dbus-run-session (which starts a bus daemon of its
// own and stops it when the tests end); the user's own session bus is never touched, and
// the system bus address points nowhere. ipc_test_support.cpp does this.
//
// Threads: the buses under test live on the main thread, which runs Qt's event loop by
// pumping it while a test waits (PumpUntil). Windows live on a UI thread of their own with
// a plain message loop, or on the main thread. Callers that block on the bus run on a
// thread of their own (OffThread), so the main thread stays free to answer them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/messages/message_types.h"

namespace lumvey::ipc::testing {

using namespace std::chrono_literals;

QCoreApplication& App();

// Runs Qt's events and this thread's window messages until `ready()` holds; false (and a
// test failure) when it still does not after `limit`.
bool PumpUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = 10s);

// Runs `body` on a thread of its own while this thread pumps, and returns its result.
template <typename F>
auto OffThread(F body) -> decltype(body()) {
  using R = decltype(body());
  std::packaged_task<R()> task(std::move(body));
  std::future<R> done = task.get_future();
  std::thread runner(std::move(task));
  const bool finished =
      PumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30s);
  runner.join();
  EXPECT_TRUE(finished);
  return done.get();
}

// A window that records every message it gets, on a UI thread with a plain message loop
// (or on the calling thread when `onThisThread`). SendMessage answers wParam * 1000 + lParam.
class RecordingWindow {
 public:
  explicit RecordingWindow(bool onThisThread = false);
  ~RecordingWindow();

  msg::Hwnd Hwnd() const { return m_hwnd; }
  std::vector<msg::Message> Seen() const;
  std::size_t Count() const;
  // Pumps until the window has seen `count` messages.
  bool WaitForCount(std::size_t count);
  // Posts a marker to the window and waits for it: every message posted to the window
  // before has then been seen. The marker is taken out of the record.
  bool Fence();
  void Destroy();

 private:
  msg::LResult Proc(msg::Hwnd hwnd, msg::MessageId message, msg::WParam w, msg::LParam l);

  bool m_onThisThread;
  std::thread m_thread;
  msg::Hwnd m_hwnd;
  mutable std::mutex m_mutex;
  std::vector<msg::Message> m_seen;
  std::size_t m_fences = 0;
};

// The private bus's address (the test program's DBUS_SESSION_BUS_ADDRESS).
std::string PrivateBusAddress();

}  // namespace lumvey::ipc::testing
