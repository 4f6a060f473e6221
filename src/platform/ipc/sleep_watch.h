#pragma once
// Sleep and resume notices for a window: logind's PrepareForSleep(b) on the system bus
// becomes WM_POWERBROADCAST, posted with PBT_APMSUSPEND (true: about to sleep) or
// PBT_APMRESUMEAUTOMATIC (false: woken up). Without a system bus (a container, a CI
// machine) the watch does nothing and reports no error. It takes no inhibitor lock: the
// program only needs to stop driving the lights, which it does when the notice arrives.
#include <memory>
#include <string>

#include "platform/messages/message_types.h"

namespace lumvey::ipc {

class SleepWatch {
 public:
  // Starts listening on the calling thread, which must run Qt's event loop. `busAddress`
  // names another bus than the system bus (tests).
  explicit SleepWatch(msg::Hwnd window, const std::string& busAddress = {});
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // True when connected and subscribed.
  bool Listening() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace lumvey::ipc
