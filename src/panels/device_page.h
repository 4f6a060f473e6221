#pragma once
// A device page: the control under a device layout's root tag ("OssiranKeyboardDevice", ...)
// that composes the device object, shows it and implements its page interface. The main
// window builds one per model, hands it routed notifications, and tells it when its device
// arrives, leaves or switches link. The page owns the device object and stops its threads
// (Stop) before it goes.
//
// Listener threads may call the page interface; the page then posts itself to the window's
// thread (kDevicePageJobMessage) and the window calls RunJob there.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "devices/page_interface.h"
#include "devices/usb_device.h"
#include "families/device_families.h"
#include "panels/notification_routes.h"
#include "ui/control_lookup.h"
#include "ui/layouts.h"
#include "ui/ui_event.h"

namespace lumvey::panels {

enum class PageJob : int { kRefresh = 1, kWindowJobs = 2 };

class CDeviceOptionUI;
class CMacroControlUI;
class CMpDevicePowerUI;
class DeviceMacroHost;

class CDevicePageUI : public ui::CHorizontalLayoutUI, public devices::IDevicePage {
 public:
  // Out of line: the page owns its macro host, whose type the header only names.
  CDevicePageUI();
  ~CDevicePageUI() override;

  virtual devices::COssiranUSBDevice& Device() = 0;
  // The page's family (a row of the family registry).
  virtual families::DeviceType Family() const = 0;

  // Finds the page's controls (its own subtree only) and connects the device; called once the
  // page is in the window's tree. With a window the device's transfers run on its worker.
  virtual void AttachToWindow(msg::Hwnd mainWindow);
  // The selector option and the power panel that belong to this page's device.
  virtual void SetOption(CDeviceOptionUI* option) { m_option = option; }
  void SetPowerPanel(CMpDevicePowerUI* panel) { m_power = panel; }
  // How the page shows a message (a language key or a text) to the user.
  void SetMessageBox(std::function<void(const std::wstring&)> box) { m_messageBox = std::move(box); }
  // The device's transport was opened (arrival or switch): the profile it reads is chosen;
  // the selector option reads the device once the link is there (its timer 1001).
  virtual void OnDeviceOpened();
  // The device left: its listeners stop.
  virtual void OnDeviceClosed();
  // An event interface arrived (path) or left (empty); `receiver` for the receiver's: its
  // listener starts or stops.
  virtual void OnEventInterface(bool receiver, const std::wstring& path);
  // A notification routed to this page's family; false when the page has no panel for it.
  // Here: the function tabs and the macro editor, which every page has.
  virtual bool HandleRoute(const Route& route, ui::TNotifyUI& msg);
  // Window thread: runs a job a listener or the worker thread asked for.
  virtual void RunJob(PageJob job);
  // A key captured for the key assignment panel (the hook's key message and a pointer to
  // its low-level keyboard record); false when the page has no panel for it.
  virtual bool OnKeyCapture(ui::WParam keyMessage, ui::LParam record) { return false; }
  // Stops the device's threads; idempotent. The window calls it before the page goes.
  void Stop();
  // The profile (its identifier in the device's data folder) the device loads next.
  void UseProfile(const std::wstring& id) { Device().SetProfileId(id); }
  // The profile file the device reads (the profile bar chooses it); the selected profile of
  // the data folder until then.
  void UseSelectedProfile();

  // The window is on screen (not hidden in the tray): previews are worth drawing.
  void SetWindowShown(bool shown);
  bool WindowShown() const { return m_windowShown.load(); }
  // The window is shown and so is the page.
  bool PreviewShown() const override;
  // A page going out of sight ends a macro recording and lets its preview rest.
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  // The macro editor of the page (null when the layout has none).
  CMacroControlUI* MacroEditor() const { return m_macro; }

  // ---- IDevicePage, shared by every family ----
  // Any thread: the page shows the device's state again on the window thread (Refresh).
  void ShowDeviceState() override { PostJob(PageJob::kRefresh); }
  void RunOnWindowThread(std::function<void()> job) override;
  // A write that did not reach the device: one message naming it, then none for that kind
  // of write until one reaches the device again.
  void ShowTransferOutcome(int job, int result) override;
  void ShowPower(const std::array<uint8_t, 6>& status) override;
  void SelectDeviceProfile(int profile) override;
  void ScheduleResync(std::chrono::milliseconds delay) override;
  // Writes still on their way after a moment: the selector shows that the device is busy.
  void ShowBusy(bool busy) override;

  // Finds a control by name inside this page only (pages share one paint manager), if it is
  // a T (ui::FindControlAs: a miss is traced and recorded).
  template <typename T = ui::CControlUI>
  T* FindPageControlAs(const std::wstring& name) const {
    return ui::FindControlAs<T>(GetManager(), const_cast<CDevicePageUI*>(this), name);
  }
  ui::CControlUI* FindPageControl(const std::wstring& name) const { return FindPageControlAs<ui::CControlUI>(name); }

 protected:
  // Posts a job to the window's thread (any thread).
  void PostJob(PageJob job);
  // Window thread: captions, panels and settings from the device's state.
  virtual void Refresh() {}
  // Finds the macro editor inside "MacroControlItem" and connects it to the device.
  void AttachMacroEditor();
  // Gives the option groups inside the page names of the page's own.
  void ScopeOptionGroups();
  // The preview came into sight or left it: the lighting thread's demand and the frame
  // timer's period follow.
  virtual void OnPreviewShownChanged();
  void ShowMessage(const std::wstring& textKey);
  msg::Hwnd m_mainWindow{};
  CDeviceOptionUI* m_option = nullptr;
  CMpDevicePowerUI* m_power = nullptr;
  CMacroControlUI* m_macro = nullptr;

 private:
  std::unique_ptr<DeviceMacroHost> m_macroHost;
  bool m_stopped = false;
  std::atomic<bool> m_windowShown{false};
  std::function<void(const std::wstring&)> m_messageBox;
  bool m_showingFailure = false;
  bool m_busy = false;
  unsigned m_failedJobs = 0;  // bits of the DeviceJob kinds whose last write failed
  std::mutex m_windowJobsLock;
  std::deque<std::function<void()>> m_windowJobs;
};

}  // namespace lumvey::panels
