#pragma once
// A device page's side of the key assignment panel, for any family with key assignment: a key
// clicked on the picture opens for editing with its current and factory records, every apply
// hands the built record to the device's key list, and "key_butt_prosave" has the device write
// the macros, then the key table, and save the profile.
#include <functional>
#include <string>

#include "devices/usb_device.h"
#include "panels/notification_routes.h"
#include "ui/ui_event.h"

namespace lumvey::panels {

class CKeySetControlUI;

class DeviceKeySet {
 public:
  // `refresh` redraws the page after the key list changed.
  DeviceKeySet(devices::COssiranUSBDevice& device, std::function<void()> refresh)
      : m_device(device), m_refresh(std::move(refresh)) {}

  // Finds the panel inside `holder` ("KeySetControlItem") and sets it up for the device.
  void Attach(ui::CControlUI* holder);
  CKeySetControlUI* Panel() const { return m_panel; }

  void OpenKeyForEditing(int position);
  // The panel's macro list after the macro tab changed the names.
  void FollowMacroNames();
  // A kKeySetPanel or kKeySetApplyNow route.
  bool HandleRoute(const Route& route, ui::TNotifyUI& msg);
  // A key captured by the hook while the panel waits for one.
  bool OnKeyCapture(ui::WParam keyMessage, ui::LParam record);

 private:
  void FillMacros();
  void ApplyKeyAssignment();
  void SaveKeyTable();

  devices::COssiranUSBDevice& m_device;
  std::function<void()> m_refresh;
  CKeySetControlUI* m_panel = nullptr;
};

}  // namespace lumvey::panels
