/*
 * Implements the page behaviour every device family shares: it ties the page's device to the
 * window thread, the notification listeners, the profile choice and the selector option. Listener
 * and worker threads reach the window thread in two ways. ShowDeviceState posts kRefresh.
 * RunOnWindowThread queues closures under a lock and posts kWindowJobs once per batch, and RunJob
 * drains that batch. Whether the preview is shown combines the window flag with the page's own
 * visibility; each change updates the device's lighting demand and re-arms the poll timer at the
 * device's frame period. A refused write of a named kind is reported once, until a write of that
 * kind succeeds.
 */
#include "panels/device_page.h"

#include "device_link/command_transport.h"
#include "device_link/selector_timers.h"
#include "devices/device_worker.h"
#include "panels/device_macro_host.h"
#include "panels/device_option.h"
#include "panels/macro_control.h"
#include "panels/device_profile.h"
#include "panels/mp_device_power.h"
#include "profiles/profile_list.h"

#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"
#include "platform/trace/trace.h"
#include "ui/option.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {
namespace {

// How long a write must stay pending before the name reads busy; a write that ends sooner clears
// m_busy, so the scheduled job then does nothing.
constexpr std::chrono::milliseconds kBusyShownAfter{300};

}  // namespace

CDevicePageUI::CDevicePageUI() = default;
CDevicePageUI::~CDevicePageUI() = default;

void CDevicePageUI::OnDeviceOpened() {
  // Reopening clears the stopped flag, so a later Stop shuts the device down again.
  m_stopped = false;
  UseSelectedProfile();
}

void CDevicePageUI::OnDeviceClosed() {
  // Both listeners stop whichever link left, and the lighting demand is recomputed without them.
  Device().StopListener(devices::NotificationLink::kCable);
  Device().StopListener(devices::NotificationLink::kReceiver);
  Device().UpdateLightingDemand();
}

void CDevicePageUI::OnEventInterface(bool receiver, const std::wstring& path) {
  const auto link = receiver ? devices::NotificationLink::kReceiver : devices::NotificationLink::kCable;
  // An empty path means the interface left. A listener that fails to start is only traced; the
  // page carries on without that link's notifications.
  if (path.empty()) {
    Device().StopListener(link);
  } else if (!Device().StartListener(link, path)) {
    trace::Write(L"device page: the notification interface cannot be opened");
  }
}

void CDevicePageUI::Stop() {
  // A repeated Stop returns here, so Shutdown runs once per open; the page is detached from the
  // device only after the shutdown.
  if (m_stopped) return;
  m_stopped = true;
  Device().Shutdown();
  Device().AttachPage(nullptr);
}

bool CDevicePageUI::HandleRoute(const Route& route, ui::TNotifyUI& msg) {
  switch (route.target) {
    case RouteTarget::kFunctionTab:
      // Route indices start at 1 and the bar's tabs at 0: route index 1 selects tab 0.
      if (auto* bar = FindPageControlAs<CDeviceProfileUI>(L"device_profile_bar")) bar->SelectTab(route.index - 1);
      if (m_macro != nullptr) m_macro->StopRecording();  // leaving the tab ends a recording
      Device().SetFunctionPage(route.index);
      return true;
    case RouteTarget::kMacroEditor:
      // Without a macro editor the route is declined (false), so the caller can look elsewhere.
      return m_macro != nullptr && m_macro->HandleRoute(route, msg);
    default:
      return false;
  }
}

void CDevicePageUI::AttachMacroEditor() {
  // Cleared first, so a layout without an editor leaves null rather than a stale pointer.
  m_macro = nullptr;
  if (auto* holder = FindPageControl(L"MacroControlItem"); holder != nullptr && GetManager() != nullptr) {
    for (ui::CControlUI* c : GetManager()->FindSubControlsByClass(holder, L"MacroControlUI")) {
      // The first match that really is a CMacroControlUI wins.
      if ((m_macro = dynamic_cast<CMacroControlUI*>(c)) != nullptr) break;
    }
  }
  // Without a profile object no host is made, and the editor found above stays unattached.
  if (m_macro == nullptr || Device().ProfileObject() == nullptr) return;
  // The page owns the host and keeps it alive while the editor holds it; each call replaces the
  // previous one.
  m_macroHost = std::make_unique<DeviceMacroHost>(Device());
  m_macro->Attach(m_macroHost.get());
}

void CDevicePageUI::SetVisible(bool visible) {
  // Compared before and after, so OnPreviewShownChanged runs only on a real change. Hiding the
  // page while the window flag is false, for example, changes nothing.
  const bool was = PreviewShown();
  if (!visible && m_macro != nullptr) m_macro->StopRecording();
  CHorizontalLayoutUI::SetVisible(visible);
  if (was != PreviewShown()) OnPreviewShownChanged();
}

void CDevicePageUI::SetInternVisible(bool visible) {
  const bool was = PreviewShown();
  CHorizontalLayoutUI::SetInternVisible(visible);
  if (was != PreviewShown()) OnPreviewShownChanged();
}

void CDevicePageUI::OnPreviewShownChanged() {
  Device().UpdateLightingDemand();
  // Only a timer that is already armed, on an open device, gets the new period; a closed device is
  // never given a poll timer here.
  if (m_option != nullptr && Device().IsOpen() && m_option->IsTimerArmed(link::selector::kPollTimer)) {
    m_option->ArmTimer(link::selector::kPollTimer, Device().FramePushPeriod());
  }
}

void CDevicePageUI::UseSelectedProfile() {
  devices::COssiranUSBDevice& device = Device();
  const std::wstring defaultProfile = device.DefaultProfilePath();
  if (auto* bar = FindPageControlAs<CDeviceProfileUI>(L"device_profile_bar")) {
    // With a bar, the bar's list decides. On failure the device keeps its current profile id, and
    // the standalone list below is not tried.
    if (SetUpProfileBar(*bar, Family(), device.DeviceDataFolder(), defaultProfile)) {
      device.SetProfileId(bar->GetCurrentProfileId());
    }
    return;
  }
  // Without a bar, a standalone list reads the same data folder and default profile.
  profiles::CProfileList list;
  list.SetDeviceType(Family());
  list.SetPaths(device.DeviceDataFolder(), defaultProfile);
  // Without a readable list the device keeps the profile it had (or the shipped default).
  if (list.InitProfileList() != profiles::ProfileStatus::kDone || list.GetCurrentProfileId().empty()) {
    trace::Write(L"device page: the profile list cannot be read: " + list.LastFailure());
    return;
  }
  device.SetProfileId(list.GetCurrentProfileId());
}

void CDevicePageUI::ScopeOptionGroups() {
  // Every page builds the same panels, whose option groups carry fixed names; groups span
  // the whole window, so each page's groups are made its own by its family's name.
  const auto* row = families::FindFamily(Family());
  // An unknown family leaves the groups unscoped.
  if (row == nullptr) return;
  const std::wstring prefix = text::FromUtf8(row->word) + L":";
  // std::function lets the lambda call itself to walk the whole subtree.
  std::function<void(ui::CControlUI*)> scope = [&](ui::CControlUI* c) {
    if (auto* option = dynamic_cast<ui::COptionUI*>(c)) {
      const std::wstring group = option->GetGroup();
      // A group that already carries the prefix is left alone, so repeated calls do not stack it:
      // with prefix "w:", "speed" becomes "w:speed" once.
      if (!group.empty() && group.compare(0, prefix.size(), prefix) != 0) option->SetGroup(prefix + group);
    }
    // Only controls exposing IContainer have children to visit.
    if (auto* container = static_cast<ui::IContainerUI*>(c->GetInterface(L"IContainer"))) {
      for (int i = 0; i < container->GetCount(); ++i) scope(container->GetItemAt(i));
    }
  };
  scope(this);
}

void CDevicePageUI::AttachToWindow(msg::Hwnd mainWindow) {
  m_mainWindow = mainWindow;
  ScopeOptionGroups();
  // The window's thread never waits on a device: its transfers go to the device's worker.
  if (mainWindow != msg::Hwnd{}) Device().StartWorker();
}

void CDevicePageUI::RunJob(PageJob job) {
  // kRefresh runs Refresh; any other value apart from kWindowJobs is ignored.
  if (job == PageJob::kRefresh) return Refresh();
  if (job != PageJob::kWindowJobs) return;
  std::deque<std::function<void()>> jobs;
  {
    std::lock_guard lock(m_windowJobsLock);
    // Swapped under the lock and run outside it, so a job may queue another one. That new job
    // finds the queue empty and posts a fresh message.
    jobs.swap(m_windowJobs);
  }
  for (auto& j : jobs) j();
}

void CDevicePageUI::RunOnWindowThread(std::function<void()> job) {
  // Without a window the job runs at once, on the caller's thread.
  if (m_mainWindow == msg::Hwnd{}) {
    job();
    return;
  }
  bool first;
  {
    std::lock_guard lock(m_windowJobsLock);
    // Only the job that finds the queue empty posts. Three jobs queued before the window gets to
    // them cause one post, and RunJob runs all three.
    first = m_windowJobs.empty();
    m_windowJobs.push_back(std::move(job));
  }
  if (first) PostJob(PageJob::kWindowJobs);
}

void CDevicePageUI::ShowTransferOutcome(int job, int result) {
  const auto kind = static_cast<devices::DeviceJob>(job);
  // Bit of the job kind. Kinds outside 0..31 get no bit, so their failures are never suppressed.
  const unsigned bit = job >= 0 && job < 32 ? 1u << job : 0u;
  if (result == link::kOk) {
    m_failedJobs &= ~bit;  // the device takes this kind of write again
    return;
  }
  trace::Write(L"device page: the " + text::FromUtf8(devices::DeviceJobName(kind)) + L" transfer ended with " +
               std::to_wstring(result));
  const wchar_t* key = nullptr;
  switch (kind) {
    case devices::DeviceJob::kSettings: key = L"device_not_reached_settings"; break;
    case devices::DeviceJob::kKeys: key = L"device_not_reached_keys"; break;
    case devices::DeviceJob::kColours: key = L"device_not_reached_colours"; break;
    case devices::DeviceJob::kShoot: key = L"device_not_reached_shoot"; break;
    default: return;  // reads, power and frames are tried again by their timers
  }
  // One message while the device keeps refusing this kind of write, not one per write.
  if ((m_failedJobs & bit) != 0) return;
  m_failedJobs |= bit;
  ShowMessage(key);
}

void CDevicePageUI::ShowMessage(const std::wstring& textKey) {
  // Without a message box nothing is shown. A report that arrives while the box callback is still
  // running is dropped, so boxes do not nest.
  if (!m_messageBox || m_showingFailure) return;
  m_showingFailure = true;
  m_messageBox(textKey);
  m_showingFailure = false;
}

void CDevicePageUI::ShowPower(const std::array<uint8_t, 6>& status) {
  if (m_power != nullptr) m_power->Update(status);
}

void CDevicePageUI::SelectDeviceProfile(int profile) {
  auto* bar = FindPageControlAs<CDeviceProfileUI>(L"device_profile_bar");
  // A missing bar or an index outside the bar's profiles is ignored.
  if (bar == nullptr || profile < 0 || profile >= bar->GetProfileCount()) return;
  if (bar->SelectProfile(profile) != profiles::ProfileStatus::kDone) {
    trace::Write(L"device page: the device's profile could not be selected");
    return;
  }
  // The device loads whatever profile the bar now reports as current.
  UseProfile(bar->GetCurrentProfileId());
}

void CDevicePageUI::ShowBusy(bool busy) {
  // Recorded even without an option, so the delayed job sees the latest state.
  m_busy = busy;
  if (m_option == nullptr) return;
  if (!busy) {
    m_option->SetBusy(false);
    return;
  }
  // A write takes a few milliseconds: only one still on its way after a moment is shown,
  // so the name does not flicker with every slider step.
  static_cast<void>(m_option->ScheduleJob(link::selector::kJobTimerA, kBusyShownAfter, [this] {
    // Checked again when the timer fires: a write that finished in the meantime shows nothing.
    if (m_busy) m_option->SetBusy(true);
  }));
}

// The selector option runs the resync on the window thread (its timer 1002).
void CDevicePageUI::ScheduleResync(std::chrono::milliseconds delay) {
  if (m_option != nullptr) m_option->ScheduleResync(delay);
}

void CDevicePageUI::SetWindowShown(bool shown) {
  // exchange returns the previous flag, so only a real change triggers the update.
  if (m_windowShown.exchange(shown) != shown) OnPreviewShownChanged();
}

bool CDevicePageUI::PreviewShown() const { return m_windowShown.load() && IsVisible(); }

void CDevicePageUI::PostJob(PageJob job) {
  // Without a window nothing is posted, so ShowDeviceState then leads to no Refresh.
  if (m_mainWindow == msg::Hwnd{}) return;
  // lParam carries the page, so the window knows which page's RunJob to call.
  msg::PostMessage(m_mainWindow, msg::kDevicePageJobMessage, static_cast<msg::WParam>(job),
                   reinterpret_cast<msg::LParam>(this));
}

}  // namespace lumvey::panels
