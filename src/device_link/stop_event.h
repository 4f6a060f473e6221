#pragma once
// A manual-reset event: once set it stays set until reset, and every waiter sees it. Worker
// threads poll theirs between steps and end when it is set; the owner sets it to stop them.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lumvey::link {

class StopEvent {
 public:
  void Set();
  void Reset();
  bool IsSet() const;
  // True when the event is (or becomes) set within `timeout`.
  bool WaitFor(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_cv;
  bool m_set = false;
};

}  // namespace lumvey::link
