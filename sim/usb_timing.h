#pragma once
// The USB timing model of one interface: like a 1 ms interrupt endpoint, at most one report
// per millisecond in each direction. A report that comes too early waits for its slot, so a
// request/answer exchange costs about 1 ms once the endpoint is busy.
#include <atomic>
#include <chrono>
#include <mutex>

namespace lumvey::sim {

class UsbPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kInterval{1000};

  void Enable(bool on) { m_enabled.store(on); }
  bool Enabled() const { return m_enabled.load(); }
  // Blocks until the next slot of that direction is due, then claims it.
  void WaitOutSlot() { Wait(m_outMutex, m_nextOut); }
  void WaitInSlot() { Wait(m_inMutex, m_nextIn); }

 private:
  void Wait(std::mutex& mutex, Clock::time_point& next);

  std::atomic<bool> m_enabled{false};
  std::mutex m_outMutex, m_inMutex;
  Clock::time_point m_nextOut{}, m_nextIn{};
};

}  // namespace lumvey::sim
