/*
 * Runs a background thread that, while at least one listed device has light sync on and is open,
 * advances the shared effect once per step period and hands the packed colour to those devices.
 * Every member except the two counters sits under m_lock. Both the thread and StepOnce gather
 * their target devices under the lock and call them after releasing it. SetDevices, SetSettings,
 * Wake and Stop notify the one condition variable; the thread waits on it with no time-out while
 * idle and with the step period while active.
 */
#include "devices/light_sync_thread.h"

#include <pthread.h>

#include "platform/trace/trace.h"

namespace lumvey::devices {

LightSyncThread::LightSyncThread(const lighting::IClock& clock) : m_clock(clock) {}

LightSyncThread::~LightSyncThread() { Stop(); }

void LightSyncThread::Start() {
  std::lock_guard lock(m_lock);
  // A second Start while the thread exists does nothing.
  if (m_thread.joinable()) return;
  // Clears a flag left by an earlier Stop so the new thread does not exit at once.
  m_stop = false;
  m_thread = std::thread([this] { Run(); });
}

void LightSyncThread::Stop() {
  {
    std::lock_guard lock(m_lock);
    if (!m_thread.joinable()) return;
    // Setting the flag under the lock means the waiting thread cannot miss it between testing its
    // predicate and sleeping. The join must come after unlocking, because Run needs the lock to
    // see the flag.
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
  trace::Write(L"同步灯光线程设定退出");
}

bool LightSyncThread::Running() const {
  std::lock_guard lock(m_lock);
  return m_thread.joinable() && !m_stop;
}

void LightSyncThread::SetDevices(std::vector<COssiranUSBDevice*> devices) {
  {
    std::lock_guard lock(m_lock);
    m_devices = std::move(devices);
  }
  m_wake.notify_all();
}

void LightSyncThread::SetSettings(const lighting::SharedLightSettings& settings) {
  {
    std::lock_guard lock(m_lock);
    m_settings = settings;
    // Resetting the state makes the effect restart from its beginning under the new settings.
    m_state = {};
  }
  m_wake.notify_all();
}

lighting::SharedLightSettings LightSyncThread::Settings() const {
  std::lock_guard lock(m_lock);
  return m_settings;
}

void LightSyncThread::Wake() { m_wake.notify_all(); }

bool LightSyncThread::Idle() const {
  std::lock_guard lock(m_lock);
  return m_idle;
}

bool LightSyncThread::AnySynchronisedLocked() const {
  for (const COssiranUSBDevice* d : m_devices) {
    if (d != nullptr && d->LightSync() && d->IsOpen()) return true;
  }
  return false;
}

std::optional<uint32_t> LightSyncThread::StepOnce() {
  std::vector<COssiranUSBDevice*> targets;
  uint32_t value = 0;
  {
    std::lock_guard lock(m_lock);
    for (COssiranUSBDevice* d : m_devices) {
      if (d != nullptr && d->LightSync() && d->IsOpen()) targets.push_back(d);
    }
    if (targets.empty()) return std::nullopt;
    // The clock read and the effect step happen under the lock, so a concurrent SetSettings cannot
    // change settings or state in the middle of a step.
    value = lighting::PackSyncValue(lighting::StepSharedEffect(m_settings, m_state, m_clock.NowMs()));
  }
  for (COssiranUSBDevice* d : targets) d->ApplySyncColour(value);
  m_steps.fetch_add(1, std::memory_order_relaxed);
  return value;
}

void LightSyncThread::Run() {
  std::unique_lock lock(m_lock);
  while (!m_stop) {
    if (!AnySynchronisedLocked()) {
      // Nothing to step: sleep until a device is synchronised (Wake) or the stop.
      m_idle = true;
      // The predicate is tested again on every wake-up, so only a stop, or a device that is now
      // synchronised and open, ends the idle wait.
      m_wake.wait(lock, [this] { return m_stop || AnySynchronisedLocked(); });
      m_idle = false;
      m_wakeups.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    // The period is read again on each pass, so a speed change applies from the next wait.
    const auto period = std::chrono::milliseconds(lighting::SharedStepPeriodMs(m_settings.speed));
    // The result is true only on a stop. A notification without a stop does not end the wait
    // early; it runs the full period.
    if (m_wake.wait_for(lock, period, [this] { return m_stop; })) break;
    m_wakeups.fetch_add(1, std::memory_order_relaxed);
    // StepOnce takes m_lock itself, so the lock is released around the call.
    lock.unlock();
    (void)StepOnce();
    lock.lock();
  }
  m_idle = false;
}

bool LightSyncThread::ThreadCpuClock(clockid_t* clock) const {
  std::lock_guard lock(m_lock);
  if (!m_thread.joinable()) return false;
  // native_handle is not const, hence the cast. The clock id exists only while the thread does.
  return pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), clock) == 0;
}

}  // namespace lumvey::devices
