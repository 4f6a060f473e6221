#include "cli/watch_command.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/cli_output.h"
#include "cli/device_choice.h"
#include "device_link/headless_link_window.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"

namespace lumvey::cli {
namespace {

constexpr msg::WParam kHealthTimer = 1;
constexpr std::chrono::milliseconds kHealthPeriod{250};

}  // namespace

int RunWatch(std::ostream& err) {
  // Signals are taken by one thread with sigwait; every other thread (the detection thread
  // included, which inherits the mask) keeps them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A shell starts background jobs with SIGINT ignored, and an ignored signal never reaches
  // sigwait: take both back, so `kill -INT` stops a watch however it was started.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);

  int exitCode = 0;
  link::HeadlessLinkWindow window([](const link::LinkEvent& e) {
    std::printf("%s\n", link::FormatLinkEvent(e).c_str());
    std::fflush(stdout);
  });
  const msg::Hwnd control = msg::CreateWindow(
      [&](msg::Hwnd self, msg::MessageId m, msg::WParam w, msg::LParam) -> msg::LResult {
        if (m == msg::WM_CLOSE) msg::PostQuitMessage(exitCode);
        if (m == msg::WM_TIMER && w == kHealthTimer && !window.Detector().Running()) {
          exitCode = Fail(err, kExitFailed, DescribeListingFailure() + "; watching stops");
          msg::PostQuitMessage(exitCode);
        }
        return 0;
      });

  std::atomic<bool> quitting{false};
  std::thread signalThread([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    if (!quitting.load()) msg::PostMessage(control, msg::WM_CLOSE, 0, 0);
  });

  window.StartDetection();
  msg::SetTimer(control, kHealthTimer, kHealthPeriod);
  msg::RunMessageLoop();

  quitting = true;
  pthread_kill(signalThread.native_handle(), SIGTERM);  // releases sigwait if no signal came
  signalThread.join();
  window.StopDetection();
  msg::DestroyWindow(control);
  return exitCode;
}

}  // namespace lumvey::cli
