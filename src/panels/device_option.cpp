#include "panels/device_option.h"

#include <algorithm>

#include "devices/usb_device.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"
#include "ui/attribute_values.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {
namespace {

using namespace lumvey::ui;
using std::chrono::milliseconds;

// The relay window's one message: arm timer 1002 with wParam milliseconds.
constexpr msg::MessageId kArmResyncMessage = 0x0401;
// A resync is never put off longer than this, whatever a caller asks.
constexpr milliseconds kLongestResyncDelay{60000};

constexpr wchar_t kIconFolder[] = L"common/device_ico/";

bool IsOptionTimer(unsigned id) {
  return id == CDeviceOptionUI::kPollTimer || id == CDeviceOptionUI::kOpenTimer ||
         id == CDeviceOptionUI::kResyncTimer || id == CDeviceOptionUI::kJobTimerA ||
         id == CDeviceOptionUI::kJobTimerB || id == CDeviceOptionUI::kPowerTimer ||
         id == CDeviceOptionUI::kLinkWatchTimer;
}

bool IsLiveManager(CPaintManagerUI* manager) {
  const auto managers = CPaintManagerUI::GetPaintManagers();
  return std::find(managers.begin(), managers.end(), manager) != managers.end();
}

COptionUI* AsOption(CControlUI* control) {
  return control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

// An image file as an image string, placed at `dest` (skin pixels) when one is given.
CDuiString ImageString(const CDuiString& file, const CDuiString& dest) {
  CDuiString image = L"file='" + file + L"'";
  if (!dest.empty()) image += L" dest='" + dest + L"'";
  return image;
}

}  // namespace

CDuiString DeviceIconPrefix(int type, int subType) {
  switch (type) {
    case 1: return L"kb";
    case 2: return L"ms";
    case 3:
      if (subType == 0) return L"hard_mp";
      if (subType == 1) return L"soft_mp";
      return {};
    case 4:
    case 7: return L"hd";
    case 5: return L"hub";
    default: return L"unknow";
  }
}

DeviceIcons DeviceIconFiles(const CDuiString& prefix) {
  const CDuiString base = kIconFolder + prefix;
  return {base + L"_device_normal.png", base + L"_device_selected.png",
          base + L"_device_synchro_normal.png", base + L"_device_synchro_selected.png"};
}

CDeviceOptionUI::CDeviceOptionUI() : m_icons(DeviceIconFiles(L"unknow")) {
  m_hRelay = msg::CreateWindow([this](msg::Hwnd, msg::MessageId message, msg::WParam wParam,
                                      msg::LParam) -> msg::LResult {
    if (message == kArmResyncMessage) SetOptionTimer(kResyncTimer, milliseconds(wParam));
    return 0;
  });
}

CDeviceOptionUI::~CDeviceOptionUI() {
  // Drops resync requests still queued for the relay: they would reach a dead option.
  msg::DestroyWindow(m_hRelay);
  if (m_pNotifierOf && IsLiveManager(m_pNotifierOf)) m_pNotifierOf->RemoveNotifier(this);
}

CDuiString CDeviceOptionUI::GetClass() const { return L"DeviceOptionUI"; }

void* CDeviceOptionUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceOptionUI::FindParts() {
  if (!m_pSelect) m_pSelect = AsOption(FindSubControl(L"device_select"));
  if (!m_pSync) m_pSync = AsOption(FindSubControl(L"synchro_device_select"));
  if (!m_pName) m_pName = FindSubControl(L"device_select_name");
}

void CDeviceOptionUI::SetDeviceType(int type, int subType) {
  m_nType = type;
  m_nSubType = subType;
  const CDuiString prefix = DeviceIconPrefix(type, subType);
  if (prefix.empty()) return;  // a mouse pad of an unknown kind keeps its images
  m_icons = DeviceIconFiles(prefix);
  FindParts();
  if (m_pSelect) m_pSelect->SetToolTip(prefix + L"_device_name_text");
  ApplyIcons();
}

void CDeviceOptionUI::ApplyIcons() {
  FindParts();
  if (!m_pSelect) return;
  const bool synchro = IsSynchronised();
  m_pSelect->SetNormalImage(ImageString(synchro ? m_icons.synchroNormal : m_icons.normal, m_sIconDest));
  m_pSelect->SetSelectedImage(
      ImageString(synchro ? m_icons.synchroSelected : m_icons.selected, m_sIconDest));
  m_pSelect->SetDisabledImage(ImageString(m_icons.normal, m_sIconDest));
}

void CDeviceOptionUI::SetBindTab(const CDuiString& tabLayoutName, int index) {
  m_sBindTabName = tabLayoutName;
  m_nBindTabIndex = index;
  FindParts();
  if (m_pSelect) m_pSelect->SetBindTab(tabLayoutName, index);
}

void CDeviceOptionUI::SetPowerTab(const CDuiString& tabLayoutName, int index) {
  m_sPowerTabName = tabLayoutName;
  m_nPowerTabIndex = std::max(-1, index);
}

void CDeviceOptionUI::SetGroup(const CDuiString& group) {
  m_sGroup = group;
  FindParts();
  if (m_pSelect) m_pSelect->SetGroup(group);
}

void CDeviceOptionUI::SetNameKey(const CDuiString& key) {
  m_sNameKey = key;
  FindParts();
  if (m_pName) m_pName->SetText(key);
}

void CDeviceOptionUI::SetDevice(devices::COssiranUSBDevice* device) { m_pDevice = device; }

bool CDeviceOptionUI::IsSelected() const { return m_pSelect && m_pSelect->IsSelected(); }

bool CDeviceOptionUI::Select(bool triggerEvent) {
  FindParts();
  if (!m_pSelect) return false;
  m_pSelect->Selected(true, triggerEvent);
  return true;
}

bool CDeviceOptionUI::IsSynchronised() const { return m_pSync && m_pSync->IsSelected(); }

void CDeviceOptionUI::SetSynchronised(bool on) {
  FindParts();
  if (m_pSync) m_pSync->Selected(on, false);
  ApplyIcons();
}

int CDeviceOptionUI::GetRowIndex() const {
  auto* row = m_pParent ? static_cast<IContainerUI*>(m_pParent->GetInterface(L"IContainer")) : nullptr;
  return row ? row->GetItemIndex(const_cast<CDeviceOptionUI*>(this)) : -1;
}

// ---- Timers ----

void CDeviceOptionUI::SetOptionTimer(unsigned id, milliseconds period) {
  period = std::max(period, milliseconds(1));
  m_armed[id] = period;
  if (m_pManager) m_pManager->SetTimer(this, id, static_cast<unsigned>(period.count()));
}

void CDeviceOptionUI::StopOptionTimer(unsigned id) {
  m_armed.erase(id);
  if (m_pManager) m_pManager->KillTimer(this, id);
}

bool CDeviceOptionUI::ArmTimer(unsigned id, milliseconds period) {
  if (!IsOptionTimer(id)) return false;
  SetOptionTimer(id, period);
  return true;
}

bool CDeviceOptionUI::IsTimerArmed(unsigned id) const { return m_armed.contains(id); }

void CDeviceOptionUI::OnDeviceOpened(milliseconds delay) {
  m_nRetry = 0;
  SetOptionTimer(kOpenTimer, delay);
}

void CDeviceOptionUI::OnDeviceClosed() {
  for (unsigned id : {kPollTimer, kOpenTimer, kResyncTimer, kJobTimerA, kJobTimerB, kPowerTimer,
                      kLinkWatchTimer}) {
    StopOptionTimer(id);
  }
  m_jobs.clear();
  SetVisible(false);
}

void CDeviceOptionUI::ScheduleResync(milliseconds delay) {
  delay = std::clamp(delay, milliseconds(0), kLongestResyncDelay);
  if (msg::IsWindowOnCurrentThread(m_hRelay)) {
    SetOptionTimer(kResyncTimer, delay);
  } else {
    msg::PostMessage(m_hRelay, kArmResyncMessage, static_cast<msg::WParam>(delay.count()), 0);
  }
}

bool CDeviceOptionUI::ScheduleJob(unsigned timerId, milliseconds delay, std::function<void()> job) {
  if ((timerId != kJobTimerA && timerId != kJobTimerB) || !job) return false;
  m_jobs[timerId] = std::move(job);
  SetOptionTimer(timerId, delay);
  return true;
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && IsOptionTimer(static_cast<unsigned>(event.wParam))) {
    switch (event.wParam) {
      case kPollTimer: OnPollTimer(); break;
      case kOpenTimer: OnOpenTimer(); break;
      case kPowerTimer: OnPowerTimer(); break;
      case kLinkWatchTimer: OnLinkWatchTimer(); break;
      default: RunJob(static_cast<unsigned>(event.wParam)); break;
    }
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CDeviceOptionUI::OnPollTimer() {
  if (!m_pDevice || !m_pDevice->IsOpen()) {
    StopOptionTimer(kPollTimer);
    return;
  }
  m_pDevice->PushLightFrame();
  // The device may have moved between cable and receiver since the last step.
  const milliseconds want = m_pDevice->FramePushPeriod();
  auto it = m_armed.find(kPollTimer);
  if (it != m_armed.end() && it->second != want) SetOptionTimer(kPollTimer, want);
}

void CDeviceOptionUI::OnOpenTimer() {
  StopOptionTimer(kOpenTimer);
  if (!m_pDevice || !m_pDevice->IsOpen()) return;
  const bool receiver = m_pDevice->OnReceiver();
  if (receiver && m_pDevice->IsLinkAlive() == 0) {
    // The receiver is there, the device behind it is not (switched off, out of range).
    m_nRetry = (m_nRetry + 1) % kRetryWrap;
    if (IsConnected()) {
      // The window is told while the option still shows, so it can see that it was the
      // selected, connected one and select another.
      SendLinkMessage(false);
      SetVisible(false);
    }
    SetOptionTimer(kOpenTimer, kNoLinkRetry);
    return;
  }
  if (receiver) SendLinkMessage(true);
  m_pDevice->ReadDevice();
  SetOptionTimer(kPollTimer, kFirstPoll);
  if (HasPowerPanel() && m_pDevice->IsOpen()) SetOptionTimer(kPowerTimer, kFirstPower);
  if (receiver) SetOptionTimer(kLinkWatchTimer, kFirstLinkWatch);
}

void CDeviceOptionUI::OnPowerTimer() {
  if (!m_pDevice || !HasPowerPanel() || !m_pDevice->IsOpen()) {
    StopOptionTimer(kPowerTimer);
    return;
  }
  m_pDevice->PollPower();
  auto it = m_armed.find(kPowerTimer);
  if (it != m_armed.end() && it->second != kPowerPeriod) SetOptionTimer(kPowerTimer, kPowerPeriod);
}

void CDeviceOptionUI::OnLinkWatchTimer() {
  if (!m_pDevice || !m_pDevice->IsOpen() || !m_pDevice->OnReceiver()) {
    StopOptionTimer(kLinkWatchTimer);
    return;
  }
  const bool alive = m_pDevice->IsLinkAlive() != 0;
  if (alive && !IsConnected()) {
    SendLinkMessage(true);
    m_pDevice->PollPower();
    trace::Write(L"2.4gcesvdfherhue  12312423 123342341");
  } else if (!alive && IsConnected()) {
    SendLinkMessage(false);
    trace::Write(L"2.4gcesvdfherhue");
  }
  auto it = m_armed.find(kLinkWatchTimer);
  if (it != m_armed.end() && it->second != kLinkWatchPeriod) {
    SetOptionTimer(kLinkWatchTimer, kLinkWatchPeriod);
  }
}

void CDeviceOptionUI::RunJob(unsigned id) {
  StopOptionTimer(id);  // every job runs once
  if (id == kResyncTimer) {
    if (m_pDevice) m_pDevice->ResyncDevice();
    return;
  }
  auto node = m_jobs.extract(id);
  if (node) node.mapped()();
}

void CDeviceOptionUI::SendLinkMessage(bool linkUp) {
  const int index = GetRowIndex();
  if (!m_hMainWindow || index < 0) return;
  msg::SendMessage(m_hMainWindow, msg::kReceiverLinkMessage, static_cast<msg::WParam>(index),
                   linkUp ? 1 : 0);
}

// ---- Tree ----

void CDeviceOptionUI::DoInit() {
  FindParts();
  if (!m_sGroup.empty() && m_pSelect) m_pSelect->SetGroup(m_sGroup);
  ApplyIcons();
}

void CDeviceOptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  const bool moved = manager != m_pManager;
  if (m_pNotifierOf && m_pNotifierOf != manager) {
    if (IsLiveManager(m_pNotifierOf)) m_pNotifierOf->RemoveNotifier(this);
    m_pNotifierOf = nullptr;
  }
  CHorizontalLayoutUI::SetManager(manager, parent, init);
  if (manager && !m_pNotifierOf) {
    manager->AddNotifier(this);
    m_pNotifierOf = manager;
  }
  // Timers armed before the option belonged to this window start now.
  if (moved && manager) {
    for (const auto& [id, period] : m_armed) {
      manager->SetTimer(this, id, static_cast<unsigned>(period.count()));
    }
  }
}

void CDeviceOptionUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  if (EqualsNoCase(rawName, L"icondest")) {
    m_sIconDest = value;
    ApplyIcons();
  } else {
    CHorizontalLayoutUI::SetAttribute(rawName, value);
  }
}

void CDeviceOptionUI::Notify(TNotifyUI& msg) {
  if (msg.pSender && msg.pSender == m_pSync && msg.sType == notify::kSelectChanged) ApplyIcons();
}

}  // namespace lumvey::panels
