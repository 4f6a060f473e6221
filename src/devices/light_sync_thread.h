#pragma once
// The light synchronisation thread: while any device has synchronised lighting on, it steps
// the shared effect once per step period of the shared speed and hands each step to every
// synchronised, open device. While none has it on, it waits on its condition with no time-out,
// so an idle program pays nothing for it; whoever turns a device's synchronisation on calls
// Wake(). Stop() ends it through its stop flag (never killed).
//
// Threads: the owner's (the window thread) for every call; the thread itself reads the device
// list and the settings under m_lock and calls the devices outside it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

#include "devices/lighting/lighting_engine.h"
#include "devices/lighting/shared_effects.h"
#include "devices/usb_device.h"

namespace lumvey::devices {

class LightSyncThread {
 public:
  explicit LightSyncThread(const lighting::IClock& clock);
  ~LightSyncThread();  // stops the thread if the owner forgot
  LightSyncThread(const LightSyncThread&) = delete;
  LightSyncThread& operator=(const LightSyncThread&) = delete;

  void Start();
  // Sets the stop flag and waits for the thread. Idempotent.
  void Stop();
  bool Running() const;

  // The devices the thread may step (every device page's device). The devices must stay
  // alive until the list is replaced or the thread stopped.
  void SetDevices(std::vector<COssiranUSBDevice*> devices);
  // New shared settings: the effect starts from its beginning.
  void SetSettings(const lighting::SharedLightSettings& settings);
  lighting::SharedLightSettings Settings() const;
  // A device's synchronisation was turned on: the thread looks again.
  void Wake();

  // One step now, on the caller's thread (the thread does the same): the value handed to every
  // synchronised device, or nothing when none is synchronised.
  std::optional<uint32_t> StepOnce();

  // ---- for tests and the benchmark ----
  uint64_t Steps() const { return m_steps.load(std::memory_order_relaxed); }
  uint64_t Wakeups() const { return m_wakeups.load(std::memory_order_relaxed); }
  // True while the thread waits with no time-out (no device synchronised).
  bool Idle() const;
  [[nodiscard]] bool ThreadCpuClock(clockid_t* clock) const;

 private:
  void Run();
  // Under m_lock.
  bool AnySynchronisedLocked() const;

  const lighting::IClock& m_clock;
  // Guards every member below except the counters. Never held while a device is called.
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::vector<COssiranUSBDevice*> m_devices;
  lighting::SharedLightSettings m_settings;
  lighting::SharedEffectState m_state;
  bool m_stop = false;
  bool m_idle = false;
  std::thread m_thread;
  std::atomic<uint64_t> m_steps{0};
  std::atomic<uint64_t> m_wakeups{0};
};

}  // namespace lumvey::devices
