/*
 * Runs posted jobs one at a time on one thread and keeps at most one waiting job per kind.
 * m_waiting holds each kind's latest work and m_order the kinds in first-posted order. A newer
 * post of a waiting kind replaces its work without moving it in the queue. m_running marks the
 * kind in progress, so Pending and WaitIdle count it. All of this state sits under m_lock, and
 * m_changed wakes both the thread and anyone waiting.
 */
#include "devices/device_worker.h"

#include <chrono>

namespace lumvey::devices {

const char* DeviceJobName(DeviceJob job) {
  switch (job) {
    case DeviceJob::kRead: return "read";
    case DeviceJob::kResync: return "resync";
    case DeviceJob::kSettings: return "settings";
    case DeviceJob::kKeys: return "keys";
    case DeviceJob::kColours: return "colours";
    case DeviceJob::kPower: return "power";
    case DeviceJob::kFrame: return "frame";
    case DeviceJob::kShoot: return "shoot";
  }
  return "?";
}

void DeviceWorker::Start() {
  std::lock_guard lock(m_lock);
  // A second Start while the thread exists does nothing.
  if (m_thread.joinable()) return;
  m_stop = false;
  m_thread = std::thread([this] { Run(); });
}

void DeviceWorker::Stop() {
  std::thread thread;
  {
    std::lock_guard lock(m_lock);
    m_stop = true;
    m_order.clear();
    for (auto& w : m_waiting) w = nullptr;
    // The thread is moved out under the lock but joined outside it. Run takes the lock again after
    // each job, so joining while holding it would never return.
    thread = std::move(m_thread);
  }
  m_changed.notify_all();
  if (thread.joinable()) thread.join();
  std::lock_guard lock(m_lock);
  // Cleared after the join, so Idle and WaitIdle report idle once the worker has stopped.
  m_running = -1;
  m_changed.notify_all();
}

bool DeviceWorker::Running() const {
  std::lock_guard lock(m_lock);
  return m_thread.joinable() && !m_stop;
}

bool DeviceWorker::Post(DeviceJob kind, std::function<void()> work, bool* replaced) {
  const auto k = static_cast<size_t>(kind);
  if (replaced != nullptr) *replaced = false;
  if (k >= kDeviceJobCount || !work) return false;
  {
    std::lock_guard lock(m_lock);
    if (!m_thread.joinable() || m_stop) return false;
    // For example, posting kSettings twice before the thread takes it leaves one entry in m_order
    // and the second function in m_waiting, and raises Superseded by one.
    if (m_waiting[k]) {
      ++m_superseded;
      if (replaced != nullptr) *replaced = true;
    } else {
      m_order.push_back(kind);
    }
    m_waiting[k] = std::move(work);
  }
  m_changed.notify_all();
  return true;
}

bool DeviceWorker::Pending(DeviceJob kind) const {
  const auto k = static_cast<size_t>(kind);
  std::lock_guard lock(m_lock);
  return k < kDeviceJobCount && (m_waiting[k] != nullptr || m_running == static_cast<int>(k));
}

bool DeviceWorker::Idle() const {
  std::lock_guard lock(m_lock);
  return m_order.empty() && m_running < 0;
}

bool DeviceWorker::WaitIdle(int limitMs) const {
  std::unique_lock lock(m_lock);
  return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                            [this] { return m_order.empty() && m_running < 0; });
}

uint64_t DeviceWorker::Superseded() const {
  std::lock_guard lock(m_lock);
  return m_superseded;
}

void DeviceWorker::Run() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_order.empty(); });
    if (m_stop) return;
    const DeviceJob kind = m_order.front();
    m_order.pop_front();
    const auto k = static_cast<size_t>(kind);
    // The work is moved out and the lock dropped before it runs, so Post can queue a newer job of
    // the same kind while this one is running.
    std::function<void()> work = std::move(m_waiting[k]);
    m_waiting[k] = nullptr;
    m_running = static_cast<int>(k);
    lock.unlock();
    if (work) work();
    lock.lock();
    m_running = -1;
    m_changed.notify_all();
  }
}

}  // namespace lumvey::devices
