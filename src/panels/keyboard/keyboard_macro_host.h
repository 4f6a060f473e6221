#pragma once
// The keyboard as the macro editor's host: its data folder, the key list of the profile in
// use, its profile files, and the macro download that follows a change of the key list.
#include "devices/keyboard_device.h"
#include "panels/macro_control.h"

namespace lumvey::panels {

class CKeyboardMacroHost final : public IMacroHost {
 public:
  explicit CKeyboardMacroHost(devices::COssiranKeyboardDevice& device) : m_device(device) {}

  std::wstring MacroFolder() const override { return m_device.DeviceDataFolder(); }
  std::vector<profiles::KeyAssignmentRecord> CurrentKeys() const override { return m_device.Keys(); }
  void SetCurrentKeys(std::vector<profiles::KeyAssignmentRecord> keys) override;
  std::vector<std::wstring> ProfilePaths(int* selected) const override;
  profiles::CBasicProfiledata& ProfileObject() override;
  void MacroListChanged() override;
  void WriteKeysAndSave() override;

 private:
  devices::COssiranKeyboardDevice& m_device;
};

}  // namespace lumvey::panels
