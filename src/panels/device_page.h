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
#include <string>

#include "devices/device_page.h"
#include "devices/usb_device.h"
#include "families/device_families.h"
#include "panels/notification_routes.h"
#include "ui/layouts.h"
#include "ui/ui_event.h"

namespace lumvey::panels {

enum class PageJob : int { kRefresh = 1 };

class CDevicePageUI : public ui::CHorizontalLayoutUI, public devices::IDevicePage {
 public:
  ~CDevicePageUI() override;

  virtual devices::COssiranUSBDevice& Device() = 0;
  // The page's family (a row of the family registry).
  virtual families::DeviceType Family() const = 0;

  // Finds the page's controls (its own subtree only) and connects the device; called once the
  // page is in the window's tree.
  virtual void AttachToWindow(msg::Hwnd mainWindow);
  // The device's transport was opened (arrival or switch): read it and start its work.
  virtual void OnDeviceOpened() = 0;
  // The device left: stop what talks to it.
  virtual void OnDeviceClosed() = 0;
  // An event interface arrived (path) or left (empty); `receiver` for the receiver's.
  virtual void OnEventInterface(bool receiver, const std::wstring& path) {}
  // A notification routed to this page's family; false when the page has no panel for it.
  virtual bool HandleRoute(const Route& route, ui::TNotifyUI& msg) { return false; }
  // Window thread: runs a job a listener thread asked for.
  virtual void RunJob(PageJob job) {}
  // A key captured for the key assignment panel (the hook's key message and a pointer to
  // its low-level keyboard record); false when the page has no panel for it.
  virtual bool OnKeyCapture(ui::WParam keyMessage, ui::LParam record) { return false; }
  // Stops the device's threads; idempotent. The window calls it before the page goes.
  virtual void Stop() {}
  // The profile (its identifier in the device's data folder) the device loads next.
  virtual void UseProfile(const std::wstring& id) {}

  // The window is on screen (not hidden in the tray): previews are worth drawing.
  void SetWindowShown(bool shown);
  bool WindowShown() const { return m_windowShown.load(); }
  bool PreviewShown() const override;

  // Finds a control by name inside this page only (pages share one paint manager).
  ui::CControlUI* FindPageControl(const std::wstring& name) const;
  template <typename T>
  T* FindPageControlAs(const std::wstring& name) const {
    return dynamic_cast<T*>(FindPageControl(name));
  }

 protected:
  // Posts a job to the window's thread (any thread).
  void PostJob(PageJob job);
  virtual void OnPreviewShownChanged() {}
  msg::Hwnd m_mainWindow{};

 private:
  std::atomic<bool> m_windowShown{false};
};

}  // namespace lumvey::panels
