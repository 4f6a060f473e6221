#pragma once
// CLinkPolicy: the device's periodic link work that its selector option's timers drive,
// without the option: read the device once its transport is open, keep trying a receiver
// whose peripheral does not answer, watch the receiver's link, poll power, push light
// frames, run a resync, and which timers to arm next with which period.
//
// The policy owns the schedule (timer id → period) and says what to do through IHost: the
// selector option arms its paint manager's timers and sends 3331; a test drives the same
// state machine with a fake host and a fake device. The device is reached only through the
// base class's operations (ReadDevice, ResyncDevice, PollPower, IsLinkAlive, PushLightFrame,
// FramePushPeriod, IsOpen, OnReceiver). Window thread only.
#include <chrono>
#include <map>

#include "device_link/selector_timers.h"

namespace lumvey::devices {

class COssiranUSBDevice;

class CLinkPolicy {
 public:
  class IHost {
   public:
    virtual ~IHost() = default;
    // Timer `id` fires every `period` from now on (arming it again restarts it).
    virtual void StartTimer(unsigned id, std::chrono::milliseconds period) = 0;
    virtual void StopTimer(unsigned id) = 0;
    // Whether the device counts as connected (its option is shown); hiding it.
    virtual bool IsShown() const = 0;
    virtual void Hide() = 0;
    // The peripheral behind the receiver was found (true) or lost (false).
    virtual void ReportLink(bool up) = 0;
  };

  explicit CLinkPolicy(IHost& host) : m_host(host) {}
  CLinkPolicy(const CLinkPolicy&) = delete;
  CLinkPolicy& operator=(const CLinkPolicy&) = delete;

  // The device (not owned; nullptr: none, every tick stops its timer).
  void SetDevice(COssiranUSBDevice* device) { m_device = device; }
  COssiranUSBDevice* Device() const { return m_device; }
  // Only a device with a power panel is asked for power.
  void SetHasPowerPanel(bool has) { m_hasPowerPanel = has; }
  bool HasPowerPanel() const { return m_hasPowerPanel; }

  // The transport was opened: the open step (1001) runs after `delay`; the retry count
  // starts again.
  void OnOpened(std::chrono::milliseconds delay = link::selector::kOpenDelay);
  // The device was closed: every timer stops.
  void OnClosed();
  // Arms a selector timer (at least 1 ms); false for an id that is not one.
  bool Arm(unsigned id, std::chrono::milliseconds period);
  void Stop(unsigned id);
  bool IsArmed(unsigned id) const { return m_armed.contains(id); }
  // The armed timers and their periods now.
  const std::map<unsigned, std::chrono::milliseconds>& Armed() const { return m_armed; }

  // Timer `id` fired: does its work and arms what follows. False for the device's one-shot
  // jobs (1003, 1004) and ids that are not the selector's; the caller runs those.
  bool Tick(unsigned id);

  // Tries of a silent receiver so far, 0..19, starting again after 19.
  int RetryCount() const { return m_retry; }

 private:
  void OnPoll();
  void OnOpen();
  void OnPower();
  void OnLinkWatch();
  void OnResync();
  bool IsOpen() const;
  // Moves an armed timer to `period` unless it runs at that period already.
  void Rearm(unsigned id, std::chrono::milliseconds period);

  IHost& m_host;
  COssiranUSBDevice* m_device = nullptr;
  bool m_hasPowerPanel = false;
  int m_retry = 0;
  std::map<unsigned, std::chrono::milliseconds> m_armed;
};

}  // namespace lumvey::devices
