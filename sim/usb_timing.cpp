#include "sim/usb_timing.h"

#include <thread>

namespace lumvey::sim {

void UsbPacer::Wait(std::mutex& mutex, Clock::time_point& next) {
  if (!Enabled()) return;
  std::lock_guard<std::mutex> lock(mutex);  // held while waiting: reports take turns
  Clock::time_point now = Clock::now();
  if (now < next) {
    // Sleep most of the way, then yield until the slot: plain sleeps overshoot by tens of
    // microseconds, which would make the modelled bus noticeably slower than 1 kHz.
    constexpr auto kSpinMargin = std::chrono::microseconds(120);
    if (next - now > kSpinMargin) std::this_thread::sleep_until(next - kSpinMargin);
    while ((now = Clock::now()) < next) std::this_thread::yield();
  }
  next = now + kInterval;
}

}  // namespace lumvey::sim
