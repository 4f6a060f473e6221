#pragma once
// The keyboard's page ("OssiranKeyboardDevice" in the keyboard layout): the on-screen
// keyboard lit by the preview, the key captions, the system settings, and the keyboard device
// object it composes.
#include <array>
#include <memory>
#include <vector>

#include "devices/keyboard_device.h"
#include "panels/device_page.h"
#include "panels/device_keyset.h"
#include "panels/device_lighting.h"

namespace lumvey::panels {

class CDeviceKeyButtonUI;
class CMpDevicePowerUI;
class CDeviceOptionUI;
class CKeySetControlUI;

class CKeyboardPageUI final : public CDevicePageUI {
 public:
  CKeyboardPageUI();
  ~CKeyboardPageUI() override;

  ui::CDuiString GetClass() const override { return L"OssiranKeyboardDeviceUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  devices::COssiranUSBDevice& Device() override { return m_device; }
  devices::COssiranKeyboardDevice& Keyboard() { return m_device; }
  families::DeviceType Family() const override { return families::kTypeKeyboard; }

  void AttachToWindow(msg::Hwnd mainWindow) override;
  bool HandleRoute(const Route& route, ui::TNotifyUI& msg) override;
  bool OnKeyCapture(ui::WParam keyMessage, ui::LParam record) override { return m_keySet.OnKeyCapture(keyMessage, record); }

  void SetOption(CDeviceOptionUI* option) override {
    CDevicePageUI::SetOption(option);
    m_lighting.SetOption(option);
  }

  // ---- IDevicePage ----
  void ShowPreviewFrame(const lighting::Frame& frame) override;
  void SelectFunctionTabs(int functionSwitchPage, int keyFunctionSwitchPage) override;
  void EnableFnKey(bool enabled) override;
  void SelectCustomGroup(int group) override { m_lighting.SelectCustomGroup(group); }
  DeviceLighting& Lighting() { return m_lighting; }

  // The page's key and light buttons by position (null where the layout has none).
  CDeviceKeyButtonUI* KeyButton(int position) const;
  CDeviceKeyButtonUI* LightButton(int position) const;

 private:
  void Refresh() override;
  // The system options (keyboard_system.cpp).
  bool HandleSystemRoute(const Route& route, ui::TNotifyUI& msg);
  void ShowSystemSettings();
  void CollectButtons();
  bool HandleKeySetRoute(const Route& route, ui::TNotifyUI& msg) { return m_keySet.HandleRoute(route, msg); }

  devices::COssiranKeyboardDevice m_device;
  DeviceLighting m_lighting{m_device};
  DeviceKeySet m_keySet{m_device, [this] { Refresh(); }};
  std::array<CDeviceKeyButtonUI*, devices::kKeyPositionCount> m_keys{};
  std::array<CDeviceKeyButtonUI*, devices::kKeyPositionCount> m_lights{};
};

}  // namespace lumvey::panels
