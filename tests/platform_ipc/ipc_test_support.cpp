/*
 * Prepares the test program before main: a process started as a named-mutex holder turns into that
 * holder, and any other run re-executes itself under dbus-run-session so its tests talk to a bus
 * daemon of their own. The rest supplies the main thread's waiting tools. App creates the one
 * QCoreApplication on first use, and PumpUntil alternates Qt event processing with this thread's
 * window messages until a condition holds or a deadline passes. RecordingWindow keeps a
 * mutex-guarded list of what its procedure received. Fence posts a marker into the window's queue
 * so a test can wait until everything posted before it has been handled.
 */
#include "ipc_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "mutex_child.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"

namespace lumvey::ipc::testing {
namespace {

// Both are private to RecordingWindow: Proc consumes them before recording, so neither ever shows
// up in Seen() or Count().
constexpr msg::MessageId kFenceMessage = msg::WM_USER + 990;
constexpr msg::MessageId kStopMessage = msg::WM_USER + 991;
constexpr const char* kBusMarker = "LUMVEY_IPC_TEST_BUS";

// Splits the kernel's NUL-separated argument list; each NUL ends one argument, and a last piece
// without one is still taken (end is npos, substr takes the rest, start jumps to the end).
// Example: "a\0bc\0" gives {"a", "bc"}.
std::vector<std::string> CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    args.push_back(all.substr(start, end - start));
    start = end == std::string::npos ? all.size() : end + 1;
  }
  return args;
}

// We run on the private bus when the bus daemon's session runner is our parent and it was
// started by this very program (the marker holds the runner's pid, which was ours before
// the exec).
bool OnPrivateBus() {
  // All three must hold: a marker left by an earlier run, a session bus address, and a parent
  // whose pid equals the marker; a process whose parent is not that runner fails the last test and
  // is moved again.
  const char* marker = std::getenv(kBusMarker);
  return marker && std::getenv("DBUS_SESSION_BUS_ADDRESS") && std::to_string(getppid()) == marker;
}

void ReexecOnPrivateBus() {
  std::vector<std::string> args = CommandLine();
  for (const std::string& a : args) {
    // rfind at position 0 is a prefix test, so "--gtest_list_tests=..." forms match too.
    if (a.rfind("--gtest_list_tests", 0) == 0) return;  // listing needs no bus
  }
  if (OnPrivateBus()) {
    // Never the machine's system bus either.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lumvey-test-no-system-bus", 1);
    return;
  }
  // exec keeps the pid, and dbus-run-session starts the test program as its child, so in the
  // second run getppid() equals the value stored here.
  setenv(kBusMarker, std::to_string(getpid()).c_str(), 1);
  // The program's own path: after the exec, /proc/self/exe would name the session runner.
  char self[4096];
  // readlink does not NUL-terminate; the returned length builds the string, and one byte of the
  // buffer is kept spare.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) {
    std::fprintf(stderr, "test_ipc: cannot find its own program file\n");
    _exit(1);
  }
  std::vector<std::string> command = {"dbus-run-session", "--", std::string(self, static_cast<std::size_t>(length))};
  // The old argv[0] is replaced by the resolved path; every later argument, such as test filters,
  // carries over unchanged.
  command.insert(command.end(), args.begin() + (args.empty() ? 0 : 1), args.end());
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  // execvp looks dbus-run-session up in PATH and returns only on failure; _exit then skips exit
  // handlers, so stderr is flushed by hand first.
  execvp(argv[0], argv.data());
  std::fprintf(stderr, "test_ipc: cannot start dbus-run-session (package dbus-daemon): %s\n", std::strerror(errno));
  std::fflush(stderr);
  _exit(1);
}

// Before main: a child role, or the move onto a private bus.
const bool kBootstrapped = [] {
  // Order matters: a holder child's parent is the test process, not the session runner, so the
  // re-exec check would otherwise start it again under a new bus before it took the mutex.
  RunMutexChildIfAsked();
  ReexecOnPrivateBus();
  return true;
}();

}  // namespace

QCoreApplication& App() {
  // QCoreApplication keeps using argc and argv, so both are statics; the application is created on
  // the first call and never deleted.
  static int argc = 1;
  static char name[] = "test_ipc";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

std::string PrivateBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address ? address : "";
}

bool PumpUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  App();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Both sources each round: bus traffic is dispatched by Qt, while windows created on this
    // thread only get their messages through ProcessPendingMessages.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    msg::ProcessPendingMessages();
    // ready is checked after pumping and before the deadline, so a condition that is already true
    // returns true after a single round even with a zero limit.
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the awaited state did not come within " << limit.count() << " ms";
      return false;
    }
    // Polls the state; nothing here depends on how long this pause is.
    std::this_thread::sleep_for(1ms);
  }
}

RecordingWindow::RecordingWindow(bool onThisThread) : m_onThisThread(onThisThread) {
  // The procedure captures this, so the RecordingWindow must outlive its window.
  auto proc = [this](msg::Hwnd h, msg::MessageId m, msg::WParam w, msg::LParam l) { return Proc(h, m, w, l); };
  if (onThisThread) {
    m_hwnd = msg::CreateWindow(proc);
    return;
  }
  // Off-thread mode: the window is created on the new thread so that thread's loop serves it;
  // get() blocks until the handle exists, so Hwnd() is valid once the constructor returns.
  std::promise<msg::Hwnd> created;
  std::future<msg::Hwnd> hwnd = created.get_future();
  m_thread = std::thread([&created, proc] {
    created.set_value(msg::CreateWindow(proc));
    msg::RunMessageLoop();
  });
  m_hwnd = hwnd.get();
}

RecordingWindow::~RecordingWindow() {
  if (m_onThisThread) {
    if (msg::IsWindow(m_hwnd)) msg::DestroyWindow(m_hwnd);
    return;
  }
  // The stop message makes the UI thread destroy the window and quit its loop; if the window is
  // already gone, Destroy() has already ended the loop, and join waits either way.
  if (msg::IsWindow(m_hwnd)) msg::PostMessage(m_hwnd, kStopMessage, 0, 0);
  m_thread.join();  // Destroy() or the stop message ended the loop
}

void RecordingWindow::Destroy() {
  if (m_onThisThread) {
    msg::DestroyWindow(m_hwnd);
  } else {
    // SendMessage returns only after Proc has handled the stop on the UI thread, so the window is
    // gone when Destroy returns.
    msg::SendMessage(m_hwnd, kStopMessage, 0, 0);
  }
}

msg::LResult RecordingWindow::Proc(msg::Hwnd hwnd, msg::MessageId message, msg::WParam w, msg::LParam l) {
  if (message == kStopMessage) {
    msg::DestroyWindow(hwnd);
    // Only a UI thread's own loop is quit; on the calling thread there is no loop of this object's
    // to end.
    if (!m_onThisThread) msg::PostQuitMessage(0);
    return 0;
  }
  // Destruction messages return before the lock and are never recorded, so Count() after Destroy()
  // is unchanged.
  if (message == msg::WM_DESTROY || message == msg::WM_NCDESTROY) return 0;
  // Guards m_seen and m_fences, which Seen, Count and Fence read from the pumping thread.
  std::lock_guard lock(m_mutex);
  if (message == kFenceMessage) {
    ++m_fences;
    return 0;
  }
  m_seen.push_back(msg::Message{hwnd, message, w, l});
  // The answer packs both words: w=1, l=5 gives 1005; w=3, l=4 gives 3004.
  return static_cast<msg::LResult>(w) * 1000 + l;
}

std::vector<msg::Message> RecordingWindow::Seen() const {
  std::lock_guard lock(m_mutex);
  return m_seen;
}

std::size_t RecordingWindow::Count() const {
  std::lock_guard lock(m_mutex);
  return m_seen.size();
}

bool RecordingWindow::WaitForCount(std::size_t count) {
  return PumpUntil([&] { return Count() >= count; });
}

bool RecordingWindow::Fence() {
  std::size_t target;
  {
    std::lock_guard lock(m_mutex);
    // The target is read before posting: one more than the markers handled so far, so an earlier
    // Fence's marker cannot satisfy this one.
    target = m_fences + 1;
  }
  // If the window is gone the marker cannot be posted, and false comes back at once instead of a
  // ten-second wait.
  if (!msg::PostMessage(m_hwnd, kFenceMessage, 0, 0)) return false;
  return PumpUntil([&] {
    std::lock_guard lock(m_mutex);
    return m_fences >= target;
  });
}

}  // namespace lumvey::ipc::testing
