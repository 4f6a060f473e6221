#pragma once
// Whose turn it is on a device. A hidraw node hands every input report to every reader, so
// two programs exchanging commands with one device at once would take each other's answers.
// Every process of the project (the program, lumveyctl, the tools) therefore takes the
// device's turn before it talks to it: an flock() on a lock file named after the physical
// device, held for one exchange, or from the begin to the end of a transaction.
//
// The lock file is "<folder>/lumvey-device-VVVV-PPPP-<hash>.lock", folder as in
// DeviceLockFolder(); the hash is of the device's resolved sysfs directory, which every
// process sees the same whatever path form it opened (the simulator builds its tree the same
// way, so its sockets are covered too). The kernel drops the lock when its holder dies.
//
// flock() is per open file description: the threads of one transport share one descriptor,
// so the turn also keeps an owner thread and a depth. It is recursive on its owner (a
// transaction holds it and each packet inside takes it again). Two transports in one
// process open the file separately and are kept apart by flock itself.
//
// Lock order: the turn comes before the command lock and the light lock of the transport
// (and so before the exchange lock). Never wait for it while holding one of those.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/unique_fd.h"

namespace lumvey::link {

// The folder of the device lock files: $XDG_RUNTIME_DIR when it names a folder of this user,
// else "locks/" in the data folder (made private); empty when neither can be had.
std::string DeviceLockFolder();

// The lock file of the device behind a devnode (hidraw node or simulator socket); empty when
// the system does not describe the node (unplugged meanwhile) or no folder can be had.
std::string DeviceLockPath(const std::string& devnode);

class DeviceTurn {
 public:
  enum class Outcome {
    kTaken,     // this thread has the turn (also when no lock file could be had: see Unlocked)
    kTimedOut,  // another thread or process kept it for the whole wait
  };

  DeviceTurn() = default;
  DeviceTurn(const DeviceTurn&) = delete;
  DeviceTurn& operator=(const DeviceTurn&) = delete;

  // Takes the turn for the device behind devnode, waiting at most waitMs (0: do not wait).
  // onWait, when given, is called once (on this thread) when another process has kept the
  // device for kNoticeAfter and the wait goes on.
  Outcome Take(const std::string& devnode, uint32_t waitMs, const std::function<void()>& onWait = {});
  // Gives one Take back; the last one lets other threads and processes in.
  void Give();

  // A transaction keeps the turn from its begin to its end on the thread that began it.
  void HoldForTransaction();  // after a Take that succeeded: that take is kept until ReleaseTransaction
  bool ReleaseTransaction();  // gives back the calling thread's innermost hold, if it has one

  bool HeldByThisThread() const;
  bool HeldByAnotherThread() const;
  // The lock file the last Take used (empty before, or when none could be had).
  std::string LockPath() const;

  static constexpr std::chrono::milliseconds kNoticeAfter{250};

 private:
  bool OpenLockFile(const std::string& devnode);  // owner only

  mutable std::mutex m_mutex;
  std::condition_variable m_free;
  std::thread::id m_owner;
  int m_depth = 0;
  int m_transactions = 0;
  // Owner only (ownership is handed over under m_mutex).
  files::UniqueFd m_fd;
  std::string m_fdDevnode;
  std::string m_lockPath;  // also read by LockPath() under m_mutex
  bool m_locked = false;
};

}  // namespace lumvey::link
