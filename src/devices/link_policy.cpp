/*
 * Runs the device's link state machine on timer ticks. Opening arms a one-shot open step, which
 * either keeps retrying a receiver whose peripheral is silent or reads the device and arms the
 * poll, power and link-watch timers; each of those rearms itself until the device closes. m_armed
 * records every timer started through the host, so Stop and Rearm only touch timers that are
 * running.
 */
#include "devices/link_policy.h"

#include <algorithm>

#include "devices/usb_device.h"
#include "platform/trace/trace.h"

namespace lumvey::devices {

using std::chrono::milliseconds;
namespace selector = link::selector;

void CLinkPolicy::OnOpened(milliseconds delay) {
  m_retry = 0;
  Arm(selector::kOpenTimer, delay);
}

void CLinkPolicy::OnClosed() {
  for (unsigned id : selector::kTimers) Stop(id);
}

// Ids that are not selector timers are refused. A zero or negative period is raised to 1 ms.
bool CLinkPolicy::Arm(unsigned id, milliseconds period) {
  if (!selector::IsSelectorTimer(id)) return false;
  period = std::max(period, milliseconds(1));
  m_armed[id] = period;
  m_host.StartTimer(id, period);
  return true;
}

void CLinkPolicy::Stop(unsigned id) {
  if (m_armed.erase(id) != 0) m_host.StopTimer(id);
}

// Only an armed timer whose period changed is restarted: a stopped timer stays stopped, and an
// unchanged one keeps its phase, since starting it again restarts it.
void CLinkPolicy::Rearm(unsigned id, milliseconds period) {
  auto it = m_armed.find(id);
  if (it != m_armed.end() && it->second != period) Arm(id, period);
}

bool CLinkPolicy::IsOpen() const { return m_device != nullptr && m_device->IsOpen(); }

bool CLinkPolicy::Tick(unsigned id) {
  // Unknown ids return false so the caller can run them itself.
  switch (id) {
    case selector::kPollTimer: OnPoll(); return true;
    case selector::kOpenTimer: OnOpen(); return true;
    case selector::kPowerTimer: OnPower(); return true;
    case selector::kLinkWatchTimer: OnLinkWatch(); return true;
    case selector::kResyncTimer: OnResync(); return true;
    default: return false;
  }
}

void CLinkPolicy::OnPoll() {
  if (!IsOpen()) {
    Stop(selector::kPollTimer);
    return;
  }
  m_device->PushLightFrame();
  // The device may have moved between cable and receiver since the last step.
  Rearm(selector::kPollTimer, m_device->FramePushPeriod());
}

void CLinkPolicy::OnOpen() {
  // The open step is one-shot: it is stopped first and armed again only for a silent receiver.
  Stop(selector::kOpenTimer);
  if (!IsOpen()) return;
  const bool receiver = m_device->OnReceiver();
  if (receiver && m_device->IsLinkAlive() == 0) {
    // The receiver is there, the device behind it is not (switched off, out of range).
    m_retry = (m_retry + 1) % selector::kRetryWrap;
    if (m_host.IsShown()) {
      // The window is told while the option still shows, so it can see that it was the
      // selected, connected one and select another.
      m_host.ReportLink(false);
      m_host.Hide();
    }
    Arm(selector::kOpenTimer, selector::kNoLinkRetry);
    return;
  }
  if (receiver) m_host.ReportLink(true);
  m_device->ReadDevice();
  Arm(selector::kPollTimer, selector::kFirstPoll);
  // Reading may have lost the device.
  if (m_hasPowerPanel && IsOpen()) Arm(selector::kPowerTimer, selector::kFirstPower);
  if (receiver) Arm(selector::kLinkWatchTimer, selector::kFirstLinkWatch);
}

void CLinkPolicy::OnPower() {
  if (!m_hasPowerPanel || !IsOpen()) {
    Stop(selector::kPowerTimer);
    return;
  }
  m_device->PollPower();
  Rearm(selector::kPowerTimer, selector::kPowerPeriod);
}

void CLinkPolicy::OnLinkWatch() {
  if (!IsOpen() || !m_device->OnReceiver()) {
    Stop(selector::kLinkWatchTimer);
    return;
  }
  const bool alive = m_device->IsLinkAlive() != 0;
  const bool shown = m_host.IsShown();
  // Only changes are reported: a link found while the option is hidden, or a link lost while it is
  // shown.
  if (alive && !shown) {
    m_host.ReportLink(true);
    m_device->PollPower();
    trace::Write(L"2.4gcesvdfherhue  12312423 123342341");
  } else if (!alive && shown) {
    m_host.ReportLink(false);
    trace::Write(L"2.4gcesvdfherhue");
  }
  Rearm(selector::kLinkWatchTimer, selector::kLinkWatchPeriod);
}

void CLinkPolicy::OnResync() {
  Stop(selector::kResyncTimer);  // once
  if (m_device != nullptr) m_device->ResyncDevice();
}

}  // namespace lumvey::devices
