#pragma once
// The thread that carries a device's transfers, so the window's thread never waits on a
// device: the window queues a job and learns its outcome through the device's page.
//
// Jobs have a kind (what they change on the device). At most one job of a kind waits: a
// newer one takes the waiting one's place, because every transfer job sends the device's
// state as it is when the job runs, so the newer request already carries the older one's
// change. A slider dragged over a silent device therefore leaves one write behind it, not
// a queue that grows with every step.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lumvey::devices {

// What a transfer changes or reads; also the job kinds of the worker.
enum class DeviceJob : int {
  kRead = 0,      // identity, layout and settings after the device opened
  kResync,        // settings again after the device announced a change
  kSettings,      // the settings block (lighting, system options)
  kKeys,          // macros and key table
  kColours,       // a custom colour map
  kPower,         // power status
  kFrame,         // one host-rendered light frame
  kShoot,         // the mouse's recoil sequences
};
inline constexpr size_t kDeviceJobCount = 8;
const char* DeviceJobName(DeviceJob job);

class DeviceWorker {
 public:
  DeviceWorker() = default;
  ~DeviceWorker() { Stop(); }
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;

  // Starts the thread (idempotent).
  void Start();
  // Drops the waiting jobs, lets the running one finish, joins. Idempotent; a later Start
  // runs again.
  void Stop();
  bool Running() const;

  // Queues work of a kind. False when the worker is not running (nothing queued). A waiting
  // job of the same kind is replaced (counted as superseded; *replaced tells it).
  bool Post(DeviceJob kind, std::function<void()> work, bool* replaced = nullptr);
  // A job of this kind is waiting or running.
  bool Pending(DeviceJob kind) const;
  bool Idle() const;
  // Waits until nothing is waiting or running (tests and tools). False when limitMs passed.
  bool WaitIdle(int limitMs) const;
  uint64_t Superseded() const;

 private:
  void Run();

  mutable std::mutex m_lock;
  mutable std::condition_variable m_changed;
  std::deque<DeviceJob> m_order;  // kinds waiting, oldest first
  std::array<std::function<void()>, kDeviceJobCount> m_waiting{};
  int m_running = -1;  // the kind running, or -1
  bool m_stop = false;
  uint64_t m_superseded = 0;
  std::thread m_thread;
};

}  // namespace lumvey::devices
