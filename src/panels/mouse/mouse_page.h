#pragma once
// The mouse's page ("OssiranMouseDevice" in the mouse layout): the picture of the mouse with
// its buttons and lights lit by the preview, the profile bar, the lighting, key assignment and
// macro panels it shares with the other families, the DPI stages with the polling rate and
// the pointer settings ("cursor_Op_tab"), the recoil panel, and the mouse device object it
// composes.
#include <array>
#include <memory>

#include "devices/mouse_device.h"
#include "panels/device_keyset.h"
#include "panels/device_lighting.h"
#include "panels/device_page.h"

namespace lumvey::panels {

class CDeviceKeyButtonUI;
class CShootControlUI;

// The light buttons of the picture: one per LED of the mouse.
inline constexpr int kMouseLightButtons = 15;

class CMousePageUI final : public CDevicePageUI {
 public:
  CMousePageUI();
  ~CMousePageUI() override;

  ui::CDuiString GetClass() const override { return L"OssiranMouseDeviceUI"; }
  void* GetInterface(const ui::CDuiString& name) override;

  devices::COssiranUSBDevice& Device() override { return m_device; }
  devices::COssiranMouseDevice& Mouse() { return m_device; }
  families::DeviceType Family() const override { return families::kTypeMouse; }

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

  DeviceLighting& Lighting() { return m_lighting; }
  CDeviceKeyButtonUI* KeyButton(int position) const;
  CDeviceKeyButtonUI* LightButton(int led) const;
  CShootControlUI* ShootPanel() const { return m_shoot; }

 private:
  void Refresh() override;
  void CollectButtons();
  void AttachShootPanel();

  // The DPI stages, the polling rate and the pointer settings (mouse_settings.cpp).
  bool HandleSettingsRoute(const Route& route, ui::TNotifyUI& msg);
  void ShowMouseSettings();
  // Shows stage i's value on its slider and in its edit as DPI.
  void ShowStageValue(int stage, int value);
  // The active stage's slider takes the active thumb; its enable check is disabled.
  void ShowActiveStage(int active);
  void ShowStageEnabled(int stage, bool enabled);
  // Sends the settings block and saves the profile; a failed save is traced.
  void SendSettings();

  devices::COssiranMouseDevice m_device;
  DeviceLighting m_lighting{m_device};
  DeviceKeySet m_keySet{m_device, [this] { Refresh(); }};
  std::array<CDeviceKeyButtonUI*, devices::kMouseKeyPositions> m_keys{};
  std::array<CDeviceKeyButtonUI*, kMouseLightButtons> m_lights{};
  CDeviceKeyButtonUI* m_logo = nullptr;
  CShootControlUI* m_shoot = nullptr;
};

}  // namespace lumvey::panels
