#pragma once
// CMainWnd: the program's one top-level window and its router. It builds its layout
// ("XML_MAIN"), creates the program's own controls when a layout names them, keeps one
// device page per model (selector option, power panel, device page), attaches arriving
// devices, runs the detection thread, owns the tray icon, and turns every notification into
// an operation on the device selected in the device selector.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/device_hook.h"
#include "device_link/device_arrivals.h"
#include "device_link/device_detector.h"
#include "device_link/device_slots.h"
#include "device_link/stop_event.h"
#include "devices/light_sync_thread.h"
#include "panels/device_page.h"
#include "panels/notification_routes.h"
#include "ui/tray_icon.h"
#include "ui/window_impl_base.h"

namespace lumvey::ipc {
class ProgramBus;
}

namespace lumvey::panels {
class CDeviceOptionUI;
class CMacroControlUI;
class CMpDevicePowerUI;
}  // namespace lumvey::panels

namespace lumvey::app {

using msg::LParam;
using msg::MessageId;
using msg::WParam;

inline constexpr wchar_t kMainWindowTitle[] = L"Drevnik Tallis control";
inline constexpr int kMainWindowWidth = 800;
inline constexpr int kMainWindowHeight = 572;

// Timers of the main window.
inline constexpr unsigned kScaleTimer = 1011;       // 100 ms after initialisation
inline constexpr unsigned kTrayMenuTimer = 1032;    // 10 ms after a right click on the tray icon
inline constexpr unsigned kProfileSwitchTimer = 1055;
inline constexpr unsigned kGameLightTimer = 1066;

// What the window's route handlers did with a notification that has no panel yet (the later
// families and panels); tests watch it.
struct UnhandledRoute {
  panels::RouteTarget target;
  std::wstring sender;
};

class CMainWnd final : public ui::WindowImplBase, private link::IDevicePages {
 public:
  CMainWnd();
  ~CMainWnd() override;

  // The bus the window talks to other programs through (may be null: no session bus).
  // Setting it announces that this program drives the lighting.
  void SetBus(ipc::ProgramBus* bus);

  void Notify(ui::TNotifyUI& msg) override;
  ui::CControlUI* CreateControl(const ui::CDuiString& tag) override;

  // ---- state for automation and tests ----
  // The page of the option selected in "device_select_layout", or null.
  panels::CDevicePageUI* SelectedPage() const;
  panels::CDevicePageUI* PageOfModel(size_t model) const;
  bool LightControlState() const { return m_lightControl; }
  bool AppActive() const { return m_appActive; }
  const CDeviceHook& Hook() const { return m_hook; }
  const std::vector<UnhandledRoute>& UnhandledRoutes() const { return m_unhandled; }
  devices::LightSyncThread* LightSync() const { return m_lightSync.get(); }
  link::DeviceSlots& Slots() { return m_slots; }
  // Shows and raises the window as SoftwareIdMessage does.
  void ShowFromOutside();
  // Hides the window into the tray as "closebtn" does.
  void HideToTray();
  // Ends the program as the tray menu's "exit" does.
  void Exit();

 protected:
  ui::CDuiString GetWindowClassName() const override { return L"MainWnd"; }
  unsigned GetClassStyle() const override { return 0x0008; }  // CS_DBLCLKS
  ui::CDuiString GetSkinFile() override { return L"XML_MAIN"; }
  void InitWindow() override;
  void OnFinalMessage(msg::Hwnd hwnd) override;
  msg::LResult OnDestroy(MessageId m, WParam w, LParam l, bool& handled) override;
  msg::LResult HandleCustomMessage(MessageId m, WParam w, LParam l, bool& handled) override;

 private:
  struct DevicePage {
    size_t model = 0;
    panels::CDeviceOptionUI* option = nullptr;
    panels::CMpDevicePowerUI* power = nullptr;
    panels::CDevicePageUI* page = nullptr;
  };

  void OnWindowInit();
  void OnTimer(unsigned id);
  void OnClick(ui::TNotifyUI& msg, const panels::Route* route);
  void RouteToPage(const panels::Route& route, ui::TNotifyUI& msg);
  void OnDeviceSelectorRoute(ui::TNotifyUI& msg);
  void OnTrayIcon(LParam mouseMessage);
  void OnMenuCommand(WParam record);
  void OnSoftwareId(WParam w, LParam l);
  void OnLightControlRequest(WParam w, LParam l);
  void SetLightControl(bool on);
  void OnWorkToolQuery();
  void OnGameMessage(WParam w, LParam l);
  void OnPowerBroadcast(WParam w);
  void OnReceiverLink(WParam optionIndex, LParam linkUp);
  void OnPageJob(WParam job, LParam page);
  void Shutdown();

  // Synchronised lighting (main_window_lighting.cpp).
  void StartLightSyncThread();
  void UpdateLightSyncDevices();
  void StartSynchronisedLighting(panels::CDevicePageUI& selected);
  void OnSynchronisationCheck(ui::TNotifyUI& msg);
  // The macro editor (main_window_macro.cpp).
  ui::CControlUI* CreateMacroEditor();
  panels::CMacroControlUI* SelectedMacroEditor() const;
  void StopMacroRecording();
  bool OnMacroMenuCommand(const std::wstring& name);
  bool InstallMacroHook(int mode);
  void RemoveMacroHook();
  // A recording message of the device hook, passed to the editor on screen; false when `m`
  // is not one.
  bool OnMacroHookMessage(MessageId m, WParam w, LParam l);
  static int HookModeOfMacroMessage(MessageId m);
  static bool IsMacroMouseMessage(MessageId m);

  // Device pages.
  DevicePage* BuildPage(size_t model);
  DevicePage* FindPage(size_t model);
  DevicePage* FindPageOfOption(const ui::CControlUI* option);
  void SelectPage(DevicePage& page);
  void SelectFirstConnected(const DevicePage* except);
  void SelectNeighbour(int step);
  bool AnyConnected() const;
  void UpdateNoDeviceOverlay();
  void SetPagesShown(bool shown);
  bool IsConnected(const DevicePage& page) const;

  // link::IDevicePages
  link::ILinkedDevice* PageForModel(size_t model) override;
  void OnLinkEvent(const link::LinkEvent& event) override;
  void OnLinkChanged(size_t model, link::ILinkedDevice& device, link::LinkChange change) override;
  void OnEventInterface(size_t model, link::ILinkedDevice& device, const link::DeviceSlot& row,
                        const std::wstring& path) override;

  ipc::ProgramBus* m_bus = nullptr;
  std::array<ui::CControlUI*, 9> m_titleButtons{};
  ui::CTrayIcon m_tray;
  std::vector<DevicePage> m_pages;
  link::DeviceSlots m_slots;
  link::StopEvent m_stopDetection;
  std::unique_ptr<link::CDeviceDetector> m_detector;
  std::unique_ptr<link::DeviceArrivals> m_arrivals;
  bool m_lightControl = true;
  bool m_appActive = true;
  bool m_active = false;
  bool m_shutDown = false;
  std::vector<UnhandledRoute> m_unhandled;
  lighting::SteadyClock m_syncClock;
  std::unique_ptr<devices::LightSyncThread> m_lightSync;  // slot 8
  CDeviceHook m_hook;  // key capture (1054) and macro recording
};

}  // namespace lumvey::app
