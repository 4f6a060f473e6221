#include "device_link/device_detector.h"

#include <pthread.h>
#include <time.h>

#include "platform/messages/app_messages.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"

namespace lumvey::link {

CDeviceDetector::CDeviceDetector(DeviceSlots& slots, StopEvent& stop, msg::Hwnd window)
    : m_passes(slots), m_stop(stop), m_window(window) {}

CDeviceDetector::~CDeviceDetector() {
  if (!m_thread.joinable()) return;
  // A thread cannot be killed safely; it ends within one pass once its sends are answered
  // or its window is gone, so keep waiting (answering sends) until it does.
  while (!Stop(std::chrono::milliseconds(1000))) {
  }
}

bool CDeviceDetector::Start() {
  JoinIfEnded();
  if (m_thread.joinable()) return false;
  m_stop.Reset();
  m_running = true;
  m_rounds = 0;
  m_thread = std::thread([this] { Run(); });
  m_handle = m_thread.native_handle();
  m_haveHandle = true;
  return true;
}

bool CDeviceDetector::Stop(std::chrono::milliseconds timeout) {
  m_stop.Set();
  if (!m_thread.joinable()) return true;
  if (!msg::WaitProcessingSent([this] { return !m_running.load(); }, timeout)) return false;
  m_haveHandle = false;
  m_thread.join();
  return true;
}

void CDeviceDetector::JoinIfEnded() {
  if (m_thread.joinable() && !m_running.load()) {
    m_haveHandle = false;
    m_thread.join();
  }
}

bool CDeviceDetector::ThreadCpuClock(clockid_t* clock) const {
  if (!m_haveHandle.load() || !m_running.load()) return false;
  return pthread_getcpuclockid(m_handle, clock) == 0;
}

void CDeviceDetector::Run() {
  const msg::MessageId instanceMessage = msg::AppMessages().softwareId;
  const auto arrived = [this](size_t slot) {
    msg::SendMessage(m_window, msg::kDeviceArrivedMessage, slot, 0);
  };
  const auto gone = [this](size_t slot) {
    msg::SendMessage(m_window, msg::kDeviceRemovedMessage, slot, 0);
  };
  bool announced = false;
  for (;;) {
    // The pause at the end of the round already waits on the stop event, so the check
    // here needs no wait of its own (one timer wake-up less per round).
    if (m_stop.IsSet()) {
      trace::Write(L"抓取设备线程设定退出");
      break;
    }
    if (m_passes.Slots().AnyFree()) {
      if (!m_passes.EnumerationPass(arrived)) {
        trace::Write(L"device detection: the HID interfaces cannot be listed; hot-plug stops");
        break;
      }
      if (!announced) {
        msg::PostMessage(m_window, instanceMessage, 0, 0);
        announced = true;
      }
    }
    m_passes.RemovalPass(gone);
    ++m_rounds;
    // The pause between rounds also ends early when the stop event is set; the next round's
    // wait then sees it and ends the thread.
    m_stop.WaitFor(kDetectionPeriod);
  }
  m_running = false;
}

}  // namespace lumvey::link
