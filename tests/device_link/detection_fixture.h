#pragma once
// Detection tests: the simulated bus of SimFixture, a headless main window on the test's
// thread that records every event as the line `lumveyctl watch` would print, the trace
// channel captured, and a loop that pumps the window's messages until a condition holds.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "device_link/headless_link_window.h"
#include "platform/messages/message_loop.h"
#include "platform/trace/trace.h"
#include "sim_fixture.h"

namespace lumvey::test {

class DetectionFixture : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    previousSink_ = trace::SetSink([this](std::wstring_view text) {
      std::lock_guard lock(traceMutex_);
      traces_.emplace_back(text);
    });
  }
  void TearDown() override {
    window_.reset();
    trace::SetSink(previousSink_);
    SimFixture::TearDown();
  }

  link::HeadlessLinkWindow& MakeWindow() {
    window_ = std::make_unique<link::HeadlessLinkWindow>(
        [this](const link::LinkEvent& e) { events_.push_back(link::FormatLinkEvent(e)); });
    return *window_;
  }

  // Dispatches this thread's messages until `done` or `timeout` (a bound that only proves
  // "promptly rather than never"). Returns the last answer of `done`.
  static bool PumpUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      msg::Message m;
      while (msg::PeekMessage(&m)) msg::DispatchMessage(m);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Pumps until the detection thread has finished `rounds` more rounds.
  bool PumpRounds(uint64_t rounds) {
    const uint64_t target = window_->Detector().Rounds() + rounds;
    return PumpUntil([&] { return window_->Detector().Rounds() >= target; });
  }

  size_t TraceCount(std::wstring_view text) {
    std::lock_guard lock(traceMutex_);
    size_t n = 0;
    for (const auto& t : traces_) n += t == text;
    return n;
  }
  void ClearTraces() {
    std::lock_guard lock(traceMutex_);
    traces_.clear();
  }

  std::unique_ptr<link::HeadlessLinkWindow> window_;
  std::vector<std::string> events_;
  trace::Sink previousSink_;
  std::mutex traceMutex_;
  std::vector<std::wstring> traces_;
};

// The slot rows a simulated device fills, command and event interfaces.
inline std::vector<size_t> SlotsOf(const std::string& device) {
  std::vector<size_t> slots;
  for (size_t i = 0; i < link::kSupportedDeviceCount; ++i) {
    if (device == link::DeviceTypeName(link::SupportedDevices()[i].deviceType)) slots.push_back(i);
  }
  return slots;
}

}  // namespace lumvey::test
