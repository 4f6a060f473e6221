/*
 * Implements one entry of the device selector. It is a row holding a select option, a sync option
 * and a name label, with icons chosen by device type and sync state. Timers are routed through a
 * policy object: its host starts and stops them on the current paint manager, and SetManager
 * restarts those already armed when the option joins a window. Jobs are keyed by one of two timer
 * ids and run once. A hidden relay window lets another thread ask for a resync, which is then
 * armed on the window's thread.
 */
#include "panels/device_option.h"

#include <algorithm>

#include "families/device_families.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/trace/trace.h"
#include "ui/attribute_values.h"
#include "ui/control_lookup.h"
#include "ui/label.h"
#include "ui/option.h"
#include "ui/paint_manager.h"

namespace lumvey::panels {
namespace {

using namespace lumvey::ui;
using std::chrono::milliseconds;
namespace selector = link::selector;

// The relay window's one message: arm timer 1002 with wParam milliseconds.
constexpr msg::MessageId kArmResyncMessage = 0x0401;
// A resync is never put off longer than this, whatever a caller asks.
constexpr milliseconds kLongestResyncDelay{60000};

constexpr wchar_t kIconFolder[] = L"common/device_ico/";

// Used before calling RemoveNotifier, so a manager that no longer exists is never called.
bool IsLiveManager(CPaintManagerUI* manager) {
  const auto managers = CPaintManagerUI::GetPaintManagers();
  return std::find(managers.begin(), managers.end(), manager) != managers.end();
}

// An image file as an image string, placed at `dest` (skin pixels) when one is given.
CDuiString ImageString(const CDuiString& file, const CDuiString& dest) {
  // Example: file "a.png" with dest "0,0,20,20" gives "file='a.png' dest='0,0,20,20'"; an empty
  // dest leaves only the file part.
  CDuiString image = L"file='" + file + L"'";
  if (!dest.empty()) image += L" dest='" + dest + L"'";
  return image;
}

}  // namespace

// An empty prefix comes back only for a mouse pad whose sub-type is neither 0 nor 1. The "unknow"
// prefix matches the icons set up by the constructor.
CDuiString DeviceIconPrefix(int type, int subType) {
  using namespace families;
  switch (type) {
    case kTypeKeyboard: return L"kb";
    case kTypeMouse: return L"ms";
    case kTypeMousePad:
      if (subType == 0) return L"hard_mp";
      if (subType == 1) return L"soft_mp";
      return {};
    case 4:  // a second headset model, no family here yet
    case kTypeHeadset: return L"hd";
    case 5: return L"hub";  // a hub, no family here yet
    default: return L"unknow";
  }
}

DeviceIcons DeviceIconFiles(const CDuiString& prefix) {
  // Example: prefix "kb" gives "common/device_ico/kb_device_normal.png", followed by the selected,
  // synchronised normal and synchronised selected files.
  const CDuiString base = kIconFolder + prefix;
  return {base + L"_device_normal.png", base + L"_device_selected.png",
          base + L"_device_synchro_normal.png", base + L"_device_synchro_selected.png"};
}

CDeviceOptionUI::CDeviceOptionUI() : m_icons(DeviceIconFiles(L"unknow")) {
  // The relay's only job is to arm the resync timer with wParam milliseconds, on the thread that
  // owns the relay window.
  m_hRelay = msg::CreateWindow([this](msg::Hwnd, msg::MessageId message, msg::WParam wParam,
                                      msg::LParam) -> msg::LResult {
    if (message == kArmResyncMessage) m_policy.Arm(selector::kResyncTimer, milliseconds(wParam));
    return 0;
  });
}

CDeviceOptionUI::~CDeviceOptionUI() {
  // Drops resync requests still queued for the relay: they would reach a dead option.
  msg::DestroyWindow(m_hRelay);
  // The notifier is removed only if its manager is still registered.
  if (m_pNotifierOf && IsLiveManager(m_pNotifierOf)) m_pNotifierOf->RemoveNotifier(this);
}

CDuiString CDeviceOptionUI::GetClass() const { return L"DeviceOptionUI"; }

void* CDeviceOptionUI::GetInterface(const CDuiString& name) {
  if (name == kInterface) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceOptionUI::FindParts() {
  // Each part is looked up only until it is found. Every setter calls this again, so a setter used
  // before the children exist is harmless, although what it sets is not applied then.
  if (!m_pSelect) m_pSelect = ui::FindControlAs<COptionUI>(*this, L"device_select");
  if (!m_pSync) m_pSync = ui::FindControlAs<COptionUI>(*this, L"synchro_device_select");
  if (!m_pName) m_pName = ui::FindControlAs<CLabelUI>(*this, L"device_select_name");
}

void CDeviceOptionUI::SetDeviceType(int type, int subType) {
  m_nType = type;
  m_nSubType = subType;
  const CDuiString prefix = DeviceIconPrefix(type, subType);
  if (prefix.empty()) return;  // a mouse pad of an unknown kind keeps its images
  m_icons = DeviceIconFiles(prefix);
  FindParts();
  // The tooltip is a text key, for example "kb_device_name_text".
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
  // The disabled image is always the plain icon, even while synchronised.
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
  // Any negative index is stored as -1.
  m_nPowerTabIndex = std::max(-1, index);
  m_policy.SetHasPowerPanel(HasPowerPanel());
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

void CDeviceOptionUI::SetBusy(bool busy) {
  FindParts();
  // When busy ends, the stored name key comes back.
  if (m_pName) m_pName->SetText(busy ? CDuiString(L"device_busy") : m_sNameKey);
}

void CDeviceOptionUI::SetDevice(devices::COssiranUSBDevice* device) { m_policy.SetDevice(device); }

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
  // Returns -1 when there is no parent or the parent is not a container.
  return row ? row->GetItemIndex(const_cast<CDeviceOptionUI*>(this)) : -1;
}

// ---- Timers ----

void CDeviceOptionUI::PolicyHost::StartTimer(unsigned id, milliseconds period) {
  // Without a manager nothing starts here; SetManager later starts every timer the policy still
  // holds as armed.
  if (m_option.m_pManager) m_option.m_pManager->SetTimer(&m_option, id, static_cast<unsigned>(period.count()));
}

void CDeviceOptionUI::PolicyHost::StopTimer(unsigned id) {
  if (m_option.m_pManager) m_option.m_pManager->KillTimer(&m_option, id);
}

bool CDeviceOptionUI::ArmTimer(unsigned id, milliseconds period) { return m_policy.Arm(id, period); }

void CDeviceOptionUI::OnDeviceOpened(milliseconds delay) { m_policy.OnOpened(delay); }

void CDeviceOptionUI::OnDeviceClosed() {
  m_policy.OnClosed();
  // Pending jobs are dropped, so none of them runs after the device has gone.
  m_jobs.clear();
  SetVisible(false);
}

void CDeviceOptionUI::ScheduleResync(milliseconds delay) {
  // Example: a request for 90000 ms is armed as 60000 ms, and a negative one as 0.
  delay = std::clamp(delay, milliseconds(0), kLongestResyncDelay);
  if (msg::IsWindowOnCurrentThread(m_hRelay)) {
    m_policy.Arm(selector::kResyncTimer, delay);
  } else {
    // From another thread the delay travels as wParam to the relay's callback, which arms the
    // timer on the relay's own thread.
    msg::PostMessage(m_hRelay, kArmResyncMessage, static_cast<msg::WParam>(delay.count()), 0);
  }
}

bool CDeviceOptionUI::ScheduleJob(unsigned timerId, milliseconds delay, std::function<void()> job) {
  // Only the two job timers are accepted, and an empty job is refused. Scheduling again on the
  // same id replaces the waiting job and re-arms its timer.
  if ((timerId != selector::kJobTimerA && timerId != selector::kJobTimerB) || !job) return false;
  m_jobs[timerId] = std::move(job);
  m_policy.Arm(timerId, delay);
  return true;
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && selector::IsSelectorTimer(static_cast<unsigned>(event.wParam))) {
    const auto id = static_cast<unsigned>(event.wParam);
    // Selector timers never reach the base class; a tick the policy does not consume runs the job
    // for that id.
    if (!m_policy.Tick(id)) RunJob(id);
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CDeviceOptionUI::RunJob(unsigned id) {
  m_policy.Stop(id);  // every job runs once
  // The job is removed from the map and its timer stopped before it runs, so a job that schedules
  // a new one on the same id keeps it.
  auto node = m_jobs.extract(id);
  if (node) node.mapped()();
}

void CDeviceOptionUI::SendLinkMessage(bool linkUp) {
  const int index = GetRowIndex();
  if (!m_hMainWindow || index < 0) return;
  // wParam carries the option's row index and lParam carries 1 for link up or 0 for link down.
  // Nothing is sent without a main window or a row.
  msg::SendMessage(m_hMainWindow, msg::kReceiverLinkMessage, static_cast<msg::WParam>(index),
                   linkUp ? 1 : 0);
}

// ---- Tree ----

void CDeviceOptionUI::DoInit() {
  FindParts();
  // The group is applied again here because the select option may not have existed when SetGroup
  // was called.
  if (!m_sGroup.empty() && m_pSelect) m_pSelect->SetGroup(m_sGroup);
  ApplyIcons();
}

void CDeviceOptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // Computed before the base call, which replaces m_pManager.
  const bool moved = manager != m_pManager;
  // The notifier registration moves with the option: it is removed from the old manager if that
  // manager still lives, then added to the new one.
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
    for (const auto& [id, period] : m_policy.Armed()) {
      manager->SetTimer(this, id, static_cast<unsigned>(period.count()));
    }
  }
}

void CDeviceOptionUI::SetAttribute(const CDuiString& rawName, const CDuiString& value) {
  // The attribute name is compared without regard to case.
  if (EqualsNoCase(rawName, L"icondest")) {
    m_sIconDest = value;
    ApplyIcons();
  } else {
    CHorizontalLayoutUI::SetAttribute(rawName, value);
  }
}

void CDeviceOptionUI::Notify(TNotifyUI& msg) {
  // Clicking the sync option redraws the icons. SetSynchronised selects without an event and so
  // calls ApplyIcons itself.
  if (msg.pSender && msg.pSender == m_pSync && msg.sType == notify::kSelectChanged) ApplyIcons();
}

}  // namespace lumvey::panels
