#pragma once
// The device selector option's timers: their ids and periods, in one place for everything
// that arms them (the option itself, its link policy, the window after a cable/receiver
// switch, lumveyctl's headless window). Link changes the option sees go to the main window
// as msg::kReceiverLinkMessage (3331; wParam = the option's index, lParam 1 up / 0 lost).
#include <chrono>

namespace lumvey::link::selector {

using std::chrono::milliseconds;

// 1000: the poll step (PushLightFrame), 5 ms after opening, then every 5 ms by cable and
// every 500 ms through a receiver, while the device is open.
inline constexpr unsigned kPollTimer = 1000;
// 1001: once after opening (and every 3 s while a device behind its receiver has no link):
// finds the link, then reads the device and starts 1000, 1005 and 1007.
inline constexpr unsigned kOpenTimer = 1001;
// 1002: once, ResyncDevice (after a notification of the device).
inline constexpr unsigned kResyncTimer = 1002;
// 1003, 1004: once, jobs the device hands over.
inline constexpr unsigned kJobTimerA = 1003;
inline constexpr unsigned kJobTimerB = 1004;
// 1005: the power query (PollPower), 50 ms, then every 5 s, while there is a power panel.
inline constexpr unsigned kPowerTimer = 1005;
// 1007: the link watch through a receiver, 2 s, then every 3 s.
inline constexpr unsigned kLinkWatchTimer = 1007;

inline constexpr unsigned kTimers[] = {kPollTimer, kOpenTimer, kResyncTimer, kJobTimerA,
                                       kJobTimerB, kPowerTimer, kLinkWatchTimer};
constexpr bool IsSelectorTimer(unsigned id) {
  for (unsigned t : kTimers) {
    if (t == id) return true;
  }
  return false;
}

inline constexpr milliseconds kFirstPoll{5};
inline constexpr milliseconds kCablePoll{5};
inline constexpr milliseconds kReceiverPoll{500};
inline constexpr milliseconds kOpenDelay{10};       // 1001 after the transport opened
inline constexpr milliseconds kNoLinkRetry{3000};   // 1001 again while there is no link
inline constexpr milliseconds kFirstPower{50};
inline constexpr milliseconds kPowerPeriod{5000};
inline constexpr milliseconds kFirstLinkWatch{2000};  // also after a switch to the receiver
inline constexpr milliseconds kLinkWatchPeriod{3000};
inline constexpr milliseconds kAfterCableSwitch{500};  // 1001 after a switch to the cable
// The retry counter of a silent receiver counts 0..19 and starts again.
inline constexpr int kRetryWrap = 20;

}  // namespace lumvey::link::selector
