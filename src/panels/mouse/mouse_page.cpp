/*
 * Builds the mouse page on the shared device page. AttachToWindow wires it up: it gives the device
 * the main window and screen size, finds the picture's key, light and logo buttons and the
 * lighting, key-set and recoil panels, and then draws everything from the device's profile.
 * HandleRoute passes each route target to the panel that owns it and leaves the rest to the base
 * page. Refresh redraws key tooltips, settings, lighting and the key-set view; ShowPreviewFrame
 * lights the picture. Until AttachToWindow runs, the button arrays, logo and recoil panel stay
 * null.
 */
#include "panels/mouse/mouse_page.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "devices/key_function_table.h"
#include "panels/device_macro_host.h"
#include "panels/device_option.h"
#include "panels/page_captions.h"
#include "panels/device_profile.h"
#include "panels/macro_control.h"
#include "panels/shoot_control.h"
#include "panels/widgets/device_key_button.h"
#include "platform/files/data_folders.h"
#include "platform/trace/trace.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "ui/window_host.h"

namespace lumvey::panels {
namespace {

// The left button's function.
bool IsLeftButton(const profiles::KeyAssignmentRecord& k) { return k.Type == 0x10 && k.Code1 == 1 && k.Code2 == 0; }

}  // namespace

CMousePageUI::CMousePageUI() = default;

CMousePageUI::~CMousePageUI() { Stop(); }

void* CMousePageUI::GetInterface(const ui::CDuiString& name) {
  // The layout asks for this page by the name "OssiranMouseDevice"; any other name goes to the
  // horizontal layout.
  if (name == L"OssiranMouseDevice") return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// All slots are cleared first, so a later call never keeps a button from an earlier layout, and
// they all stay null when the picture or the manager is missing. Buttons are matched by name
// ("logo", "key_<n>", "light_<n>"), and a number outside its array leaves the button out;
// "light_3" fills m_lights[3].
void CMousePageUI::CollectButtons() {
  m_keys.fill(nullptr);
  m_lights.fill(nullptr);
  m_logo = nullptr;
  auto* picture = FindPageControl(L"mouse_device_key_light");
  if (picture == nullptr || GetManager() == nullptr) return;
  for (ui::CControlUI* c : GetManager()->FindSubControlsByClass(picture, L"DeviceKeyButton")) {
    auto* button = dynamic_cast<CDeviceKeyButtonUI*>(c);
    if (button == nullptr) continue;
    const std::wstring& name = button->GetName();
    if (name == L"logo") m_logo = button;
    if (const int n = NumberAfter(name, L"key_"); n >= 0 && n < devices::kMouseKeyPositions) m_keys[n] = button;
    if (const int n = NumberAfter(name, L"light_"); n >= 0 && n < kMouseLightButtons) m_lights[n] = button;
  }
}

void CMousePageUI::AttachToWindow(msg::Hwnd mainWindow) {
  CDevicePageUI::AttachToWindow(mainWindow);
  m_device.SetMainWindow(mainWindow);
  // The settings block carries the primary screen's size in pixels.
  const ui::UiSize screen = ui::GetWindowHost().GetPrimaryScreenSize();
  // The size is clamped to 16 bits for the settings block: a zero or negative size leaves the
  // device's earlier value, and 70000 pixels would be sent as 65535.
  if (screen.cx > 0 && screen.cy > 0) {
    m_device.SetScreenSize(static_cast<uint16_t>(std::min(screen.cx, 0xFFFF)),
                           static_cast<uint16_t>(std::min(screen.cy, 0xFFFF)));
  }
  CollectButtons();
  if (auto* holder = FindPageControl(L"LightControlItem"); holder != nullptr && GetManager() != nullptr) {
    for (ui::CControlUI* c : GetManager()->FindSubControlsByClass(holder, L"LightControlUI")) {
      if (auto* panel = dynamic_cast<CLightControlUI*>(c)) {
        m_lighting.SetPanel(panel);
        break;
      }
    }
  }
  AttachMacroEditor();
  m_device.AttachPage(this);
  UseSelectedProfile();
  m_keySet.Attach(FindPageControl(L"KeySetControlItem"));
  AttachShootPanel();
  // Refresh comes last, once the buttons and panels above are in place, so the first drawing
  // reaches all of them.
  Refresh();
}

void CMousePageUI::AttachShootPanel() {
  // Cleared first so a failed lookup leaves null, which HandleRoute checks before routing to the
  // recoil panel; the loop keeps the first match.
  m_shoot = nullptr;
  if (auto* holder = FindPageControl(L"ShootControlItem"); holder != nullptr && GetManager() != nullptr) {
    for (ui::CControlUI* c : GetManager()->FindSubControlsByClass(holder, L"ShootControlUI")) {
      if ((m_shoot = dynamic_cast<CShootControlUI*>(c)) != nullptr) break;
    }
  }
  if (m_shoot == nullptr) return;
  // Missing or unreadable gun files get their factory copies.
  if (!m_shoot->InitShootPanel(m_device.DeviceDataFolder(), m_device.DefaultDataFolder())) {
    trace::Write(L"mouse page: the recoil panel could not be set up");
  }
  // "Save" sends the four patterns to the mouse (the outcome reaches the page as any write's).
  m_shoot->onDownload = [this] {
    const int result = m_device.SendShootData();
    // An ok or queued result shows nothing here; any other result is shown as the outcome of a
    // recoil job.
    if (result != link::kOk && result != devices::kTransferQueued) {
      ShowTransferOutcome(static_cast<int>(devices::DeviceJob::kShoot), result);
    }
  };
}

bool CMousePageUI::HandleRoute(const Route& route, ui::TNotifyUI& msg) {
  switch (route.target) {
    case RouteTarget::kLightingPanel:
    case RouteTarget::kAudioLighting:
      return m_lighting.HandleRoute(route, msg);
    case RouteTarget::kPicture:
      // Only a click coming from the very button at route.index opens that key; any other
      // notification on the picture is reported as unhandled.
      if (msg.sType == ui::notify::kClick && route.index >= 0 && route.index < devices::kMouseKeyPositions &&
          msg.pSender != nullptr && msg.pSender == m_keys[static_cast<size_t>(route.index)]) {
        // The only key that clicks with the left button keeps it: a mouse without one could
        // not click the page to give it back.
        const auto keys = m_device.Keys();
        const auto position = static_cast<size_t>(route.index);
        // With the left button function on keys 0 and 5, a click on key 0 opens it; with it on key
        // 0 alone the message is shown and nothing is selected. A position past the device's key
        // list skips the check.
        if (position < keys.size() && IsLeftButton(keys[position]) &&
            std::count_if(keys.begin(), keys.end(), IsLeftButton) == 1) {
          ShowMessage(L"message_text_6");
          return true;
        }
        m_device.SelectKey(route.index);
        m_keySet.OpenKeyForEditing(route.index);
        return true;
      }
      return false;
    case RouteTarget::kKeySetPanel:
    case RouteTarget::kKeySetApplyNow:
      return m_keySet.HandleRoute(route, msg);
    case RouteTarget::kMousePage:
      return HandleSettingsRoute(route, msg);
    case RouteTarget::kShootPanel:
      return m_shoot != nullptr && m_shoot->HandleRoute(route, msg);
    default:
      return CDevicePageUI::HandleRoute(route, msg);
  }
}

// Each key button's tooltip names its factory function, then the "Key_Set" text and its current
// function; SetKeySetHidden gets true while the current assignment equals the factory one. A
// button past the device's key list gets the factory name alone.
void CMousePageUI::Refresh() {
  const auto& positions = devices::MousePositionTable();
  const auto keys = m_device.Keys();
  const std::wstring keySet = LanguageText(L"Key_Set");
  for (int n = 0; n < devices::kMouseKeyPositions; ++n) {
    CDeviceKeyButtonUI* button = m_keys[static_cast<size_t>(n)];
    if (button == nullptr) continue;
    const auto& factory = positions[static_cast<size_t>(n)];
    const std::wstring factoryName = AssignmentName(factory.type, factory.code1, factory.code2);
    // The picture shows the buttons themselves: names go into the tooltip.
    if (static_cast<size_t>(n) < keys.size()) {
      const auto& k = keys[static_cast<size_t>(n)];
      const std::wstring current = AssignmentName(k.Type, k.Code1, k.Code2);
      button->SetToolTip(factoryName + L"\n" + keySet + L": " + current);
      button->SetKeySetHidden(k.Type == factory.type && k.Code1 == factory.code1 && k.Code2 == factory.code2);
    } else {
      button->SetToolTip(factoryName);
    }
  }
  ShowMouseSettings();
  m_lighting.Show();
  m_keySet.FollowMacroNames();
}

void CMousePageUI::ShowPreviewFrame(const lighting::Frame& frame) {
  // Light button n takes frame entry n, its colour packed and its alpha; buttons not found are
  // skipped.
  for (int n = 0; n < kMouseLightButtons; ++n) {
    if (CDeviceKeyButtonUI* button = m_lights[static_cast<size_t>(n)]) {
      button->SetLight(PackColour(frame[static_cast<size_t>(n)]), frame[static_cast<size_t>(n)].a, true);
    }
  }
  // The logo follows the first LED.
  if (m_logo != nullptr) m_logo->SetLight(PackColour(frame[0]), frame[0].a, true);
}

void CMousePageUI::SelectFunctionTabs(int functionSwitchPage, int keyFunctionSwitchPage) {
  // The mouse's pages: lighting and keys 0, macros 1, DPI and pointer 2, recoil 3.
  if (functionSwitchPage >= 0) {
    if (auto* tabs = FindPageControlAs<ui::CTabLayoutUI>(L"device_function_switch")) tabs->SelectItem(functionSwitchPage);
  }
  if (keyFunctionSwitchPage >= 0) {
    if (auto* tabs = FindPageControlAs<ui::CTabLayoutUI>(L"device_key_function_switch")) {
      tabs->SelectItem(keyFunctionSwitchPage);
    }
  }
}

// Null for a position outside the array and for a button the picture did not provide.
CDeviceKeyButtonUI* CMousePageUI::KeyButton(int position) const {
  return position >= 0 && position < devices::kMouseKeyPositions ? m_keys[static_cast<size_t>(position)] : nullptr;
}

CDeviceKeyButtonUI* CMousePageUI::LightButton(int led) const {
  return led >= 0 && led < kMouseLightButtons ? m_lights[static_cast<size_t>(led)] : nullptr;
}

}  // namespace lumvey::panels
