#pragma once
// CDeviceOptionUI: one device in the device selector row ("device_select_layout"). It shows
// the device's icon and name, whether it is selected and whether it takes part in
// synchronised lighting, and it runs the device's periodic work on the window thread
// through the paint manager's control timers (ids and periods: device_link/
// selector_timers.h). What each timer does and what it arms next is the device's link
// policy (devices/link_policy.h); the option only ticks it, runs the one-shot jobs the
// device hands over (1003, 1004) and passes link changes on to the main window as message
// 3331 (wParam = the option's index in its row, lParam 1 = link up, 0 = link lost). The
// option is shown exactly while its device counts as connected.
//
// Built from "XML\CustomControlXML\DeviceOption.xml", whose root tag "DeviceOption" makes
// this class; its children "device_select" (the option of the row's group, bound to a page
// of "device_switch"), "synchro_device_select" (a check) and "device_select_name" (a label)
// are found inside the option, never by window-wide name: every device has them.
#include <chrono>
#include <functional>
#include <map>

#include "device_link/selector_timers.h"
#include "devices/link_policy.h"
#include "platform/messages/message_types.h"
#include "ui/layouts.h"
#include "ui/option.h"

namespace lumvey::devices {
class COssiranUSBDevice;
}

namespace lumvey::panels {

inline constexpr wchar_t kDeviceOptionLayout[] = L"XML\\CustomControlXML\\DeviceOption.xml";

// The images of one kind of device, as the option's image strings.
struct DeviceIcons {
  ui::CDuiString normal;
  ui::CDuiString selected;
  ui::CDuiString synchroNormal;
  ui::CDuiString synchroSelected;
};

// The icon file prefix under "common/device_ico/" for a device type and sub-type: "kb",
// "ms", "hard_mp", "soft_mp", "hd", "hub" or "unknow"; empty for a mouse pad of another
// sub-type (its images stay as they are).
ui::CDuiString DeviceIconPrefix(int type, int subType);
// The four image file names of a prefix ("common/device_ico/kb_device_normal.png", ...).
DeviceIcons DeviceIconFiles(const ui::CDuiString& prefix);

class CDeviceOptionUI : public ui::CHorizontalLayoutUI, public ui::INotifyUI {
 public:
  static constexpr wchar_t kInterface[] = L"DeviceOption";

  CDeviceOptionUI();
  ~CDeviceOptionUI() override;

  ui::CDuiString GetClass() const override;
  void* GetInterface(const ui::CDuiString& name) override;

  // ---- Set up by the page builder ----
  // Chooses the icons (see DeviceIconPrefix); the name text key of the prefix
  // ("kb_device_name_text") becomes the tooltip.
  void SetDeviceType(int type, int subType);
  int GetDeviceType() const { return m_nType; }
  int GetSubType() const { return m_nSubType; }
  // The page of "device_switch" this option shows when selected.
  void SetBindTab(const ui::CDuiString& tabLayoutName, int index);
  const ui::CDuiString& GetBindTabName() const { return m_sBindTabName; }
  int GetBindTabIndex() const { return m_nBindTabIndex; }
  // The power panel's page of "device_power_switch"; -1: the device has no power panel.
  // The device is asked for power only with a power panel.
  void SetPowerTab(const ui::CDuiString& tabLayoutName, int index);
  const ui::CDuiString& GetPowerTabName() const { return m_sPowerTabName; }
  int GetPowerTabIndex() const { return m_nPowerTabIndex; }
  bool HasPowerPanel() const { return m_nPowerTabIndex >= 0; }
  // The option group of "device_select" (the row's header name, "tab_header_device").
  void SetGroup(const ui::CDuiString& group);
  // The label's text key ("keyboard", "mouse", ...).
  void SetNameKey(const ui::CDuiString& key);
  // While set the name reads "device_busy": writes to the device are on their way.
  void SetBusy(bool busy);
  // The device this option stands for (not owned; it outlives the option or is reset first).
  void SetDevice(devices::COssiranUSBDevice* device);
  devices::COssiranUSBDevice* GetDevice() const { return m_policy.Device(); }
  // Where 3331 goes.
  void SetMainWindow(msg::Hwnd window) { m_hMainWindow = window; }

  // ---- State ----
  // Shown = connected.
  bool IsConnected() const { return IsOwnVisible(); }
  bool IsSelected() const;
  // Selects "device_select" (which shows the bound page) and sends "selectchanged".
  bool Select(bool triggerEvent = true);
  bool IsSynchronised() const;
  // Checks or clears "synchro_device_select" without a notification; the icons follow.
  void SetSynchronised(bool on);
  // The image pair "device_select" shows now follows the synchronisation check.
  const DeviceIcons& GetIcons() const { return m_icons; }
  int GetRetryCount() const { return m_policy.RetryCount(); }
  // The option's place in its row (wParam of 3331); -1 outside a row.
  int GetRowIndex() const;

  // ---- Device life (window thread unless noted) ----
  // The device's transport was opened: 1001 runs shortly (it reads the device and starts
  // the other timers once the link is there).
  void OnDeviceOpened(std::chrono::milliseconds delay = link::selector::kOpenDelay);
  // The device was closed: every timer stops, pending jobs are dropped, the option hides.
  void OnDeviceClosed();
  // Arms one of the option's timers now (the window does this after a cable/receiver
  // switch: 1001 at 500 ms or 1007 at 2 s). False for an id that is not the option's.
  bool ArmTimer(unsigned id, std::chrono::milliseconds period);
  bool IsTimerArmed(unsigned id) const { return m_policy.IsArmed(id); }
  // ResyncDevice after `delay` (timer 1002). Any thread: from another thread the request
  // is passed to the window thread first.
  void ScheduleResync(std::chrono::milliseconds delay);
  // Runs `job` once after `delay` on timer 1003 or 1004 (window thread). A job armed again
  // before it ran replaces the earlier one. False for another id or an empty job.
  bool ScheduleJob(unsigned timerId, std::chrono::milliseconds delay, std::function<void()> job);

  void DoInit() override;
  void DoEvent(ui::TEventUI& event) override;
  void SetManager(ui::CPaintManagerUI* manager, ui::CControlUI* parent, bool init = true) override;
  void SetAttribute(const ui::CDuiString& name, const ui::CDuiString& value) override;
  // Watches its own synchronisation check.
  void Notify(ui::TNotifyUI& msg) override;

 private:
  // The children of the layout, found inside this option.
  void FindParts();
  // Gives "device_select" the image pair of the synchronisation state.
  void ApplyIcons();
  void SendLinkMessage(bool linkUp);
  void RunJob(unsigned id);

  // The policy's hands: the paint manager's timers, the option's visibility, 3331.
  class PolicyHost : public devices::CLinkPolicy::IHost {
   public:
    explicit PolicyHost(CDeviceOptionUI& option) : m_option(option) {}
    void StartTimer(unsigned id, std::chrono::milliseconds period) override;
    void StopTimer(unsigned id) override;
    bool IsShown() const override { return m_option.IsConnected(); }
    void Hide() override { m_option.SetVisible(false); }
    void ReportLink(bool up) override { m_option.SendLinkMessage(up); }

   private:
    CDeviceOptionUI& m_option;
  };

  PolicyHost m_policyHost{*this};
  devices::CLinkPolicy m_policy{m_policyHost};
  msg::Hwnd m_hMainWindow;
  // A window of the message layer on the option's thread: ScheduleResync from a listener
  // thread posts to it, and it arms timer 1002 on the window thread.
  msg::Hwnd m_hRelay;

  ui::COptionUI* m_pSelect = nullptr;
  ui::COptionUI* m_pSync = nullptr;
  ui::CControlUI* m_pName = nullptr;
  ui::CPaintManagerUI* m_pNotifierOf = nullptr;

  int m_nType = 0;
  int m_nSubType = 0;
  ui::CDuiString m_sIconDest;  // "icondest": where the icon sits inside the option
  DeviceIcons m_icons;
  ui::CDuiString m_sBindTabName;
  int m_nBindTabIndex = -1;
  ui::CDuiString m_sPowerTabName;
  int m_nPowerTabIndex = -1;
  ui::CDuiString m_sGroup;
  ui::CDuiString m_sNameKey;

  std::map<unsigned, std::function<void()>> m_jobs;
};

}  // namespace lumvey::panels
