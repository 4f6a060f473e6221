#pragma once
// A device as the macro editor's host: its data folder, the key list of the profile in use,
// its profile files, and the macro download that follows a change of the key list. For any
// family with macros (the device has a profile object).
#include "devices/usb_device.h"
#include "panels/macro_control.h"

namespace lumvey::panels {

class DeviceMacroHost final : public IMacroHost {
 public:
  // The device must have a profile object (ProfileObject() not null).
  explicit DeviceMacroHost(devices::COssiranUSBDevice& device) : m_device(device) {}

  std::wstring MacroFolder() const override { return m_device.DeviceDataFolder(); }
  std::vector<profiles::KeyAssignmentRecord> CurrentKeys() const override { return m_device.Keys(); }
  void SetCurrentKeys(std::vector<profiles::KeyAssignmentRecord> keys) override;
  std::vector<std::wstring> ProfilePaths(int* selected) const override;
  profiles::CBasicProfiledata& ProfileObject() override { return *m_device.ProfileObject(); }
  void MacroListChanged() override;
  void WriteKeysAndSave() override;

 private:
  devices::COssiranUSBDevice& m_device;
};

}  // namespace lumvey::panels
