/*
 * A flag and a condition variable share one mutex. Set notifies after releasing the lock, and
 * WaitFor tests the flag through a predicate, so a Set made before the wait is not missed.
 */
#include "device_link/stop_event.h"

namespace lumvey::link {

void StopEvent::Set() {
  {
    std::lock_guard lock(m_mutex);
    m_set = true;
  }
  m_cv.notify_all();
}

void StopEvent::Reset() {
  std::lock_guard lock(m_mutex);
  m_set = false;
}

bool StopEvent::IsSet() const {
  std::lock_guard lock(m_mutex);
  return m_set;
}

bool StopEvent::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_mutex);
  return m_cv.wait_for(lock, timeout, [this] { return m_set; });
}

}  // namespace lumvey::link
