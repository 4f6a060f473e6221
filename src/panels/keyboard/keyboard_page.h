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
class CMacroControlUI;
class DeviceMacroHost;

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
  void OnDeviceOpened() override;
  void OnDeviceClosed() override;
  void OnEventInterface(bool receiver, const std::wstring& path) override;
  bool HandleRoute(const Route& route, ui::TNotifyUI& msg) override;
  void RunJob(PageJob job) override;
  bool OnKeyCapture(ui::WParam keyMessage, ui::LParam record) override { return m_keySet.OnKeyCapture(keyMessage, record); }
  void Stop() override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;

  void SetOption(CDeviceOptionUI* option) override {
    CDevicePageUI::SetOption(option);
    m_lighting.SetOption(option);
  }

  // ---- IDevicePage ----
  void ShowDeviceState() override;
  void ShowPreviewFrame(const lighting::Frame& frame) override;
  bool PreviewShown() const override;
  void SelectFunctionTabs(int functionSwitchPage, int keyFunctionSwitchPage) override;
  void EnableFnKey(bool enabled) override;
  void SelectCustomGroup(int group) override { m_lighting.SelectCustomGroup(group); }
  DeviceLighting& Lighting() { return m_lighting; }

  // The page's key and light buttons by position (null where the layout has none).
  CDeviceKeyButtonUI* KeyButton(int position) const;
  CDeviceKeyButtonUI* LightButton(int position) const;
  // The macro editor of the page (null when the layout has none).
  CMacroControlUI* MacroEditor() const { return m_macro; }

 private:
  // A preview coming into sight starts at once rather than at the slow hidden rate.
  void OnPreviewShownChanged() override;
  void RefreshOnWindowThread();
  // The system options (keyboard_system.cpp).
  bool HandleSystemRoute(const Route& route, ui::TNotifyUI& msg);
  void ShowSystemSettings();
  void CollectButtons();
  // Finds the macro editor in the page and connects it to the keyboard.
  void AttachMacroEditor();
  bool HandleKeySetRoute(const Route& route, ui::TNotifyUI& msg) { return m_keySet.HandleRoute(route, msg); }


  devices::COssiranKeyboardDevice m_device;
  DeviceLighting m_lighting{m_device};
  DeviceKeySet m_keySet{m_device, [this] { RefreshOnWindowThread(); }};
  std::array<CDeviceKeyButtonUI*, devices::kKeyPositionCount> m_keys{};
  std::array<CDeviceKeyButtonUI*, devices::kKeyPositionCount> m_lights{};
  bool m_stopped = false;
  CMacroControlUI* m_macro = nullptr;
  std::unique_ptr<DeviceMacroHost> m_macroHost;
};

}  // namespace lumvey::panels
