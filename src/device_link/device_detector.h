#pragma once
// The detection thread: finds supported interfaces by polling and tells the main window.
//
// Every round: look at the stop event, without waiting (set: trace "抓取设备线程设定退出"
// and end); while at least one slot is free run an enumeration pass (a failed enumeration
// ends the thread: hot-plug stops for the rest of the run); run the removal pass; wait up to
// 100 ms on the stop event, so a stop ends the pause at once.
// An arrival is sent to the window as kDeviceArrivedMessage (3090, wParam = slot) and a
// removal as kDeviceRemovedMessage (3091), both with SendMessage, so the window's handler
// runs while the thread waits. After the first enumeration pass the software-id message
// ("LumveyQT512", registered) is posted once, whatever the pass found.
//
//   DeviceSlots slots;           // the main window's
//   StopEvent stop;              // the main window's first thread event
//   CDeviceDetector detector(slots, stop, mainWindow);
//   detector.Start();
//   ...
//   detector.Stop();             // on the window's thread: answers its sends while waiting
#include <atomic>
#include <chrono>
#include <thread>

#include "device_link/detection_passes.h"
#include "device_link/device_slots.h"
#include "device_link/stop_event.h"
#include "platform/messages/message_types.h"

namespace lumvey::link {

inline constexpr std::chrono::milliseconds kDetectionPeriod{100};

class CDeviceDetector {
 public:
  CDeviceDetector(DeviceSlots& slots, StopEvent& stop, msg::Hwnd window);
  // Stops the thread and waits for it however long it takes (see Stop).
  ~CDeviceDetector();
  CDeviceDetector(const CDeviceDetector&) = delete;
  CDeviceDetector& operator=(const CDeviceDetector&) = delete;

  // Resets the stop event and starts the thread. False when it is already running.
  // The event is reset here, before the thread exists, so a Stop right after Start is
  // never lost.
  bool Start();

  // Sets the stop event and waits up to `timeout` for the thread to end. While it waits it
  // answers SendMessages aimed at the calling thread's windows, so the main window may stop
  // the thread while the thread is blocked sending 3090 or 3091 to it. True once the thread
  // has ended (it is joined then).
  bool Stop(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

  // True from Start until the thread has ended (stop event, or enumeration failure).
  bool Running() const { return m_running.load(); }
  // Completed rounds of the loop; for tests and benchmarks that wait for a settled state.
  uint64_t Rounds() const { return m_rounds.load(); }
  // The thread's own id while it runs, for measuring its CPU time.
  bool ThreadCpuClock(clockid_t* clock) const;

 private:
  void Run();
  void JoinIfEnded();

  DetectionPasses m_passes;
  StopEvent& m_stop;
  msg::Hwnd m_window;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<uint64_t> m_rounds{0};
  std::atomic<bool> m_haveHandle{false};
  pthread_t m_handle{};
};

}  // namespace lumvey::link
