/*
 * CKeyboardPageUI is the keyboard's device page. AttachToWindow first collects the key and light
 * buttons from the picture. It then attaches the lighting panel, the macro editor and the key-set
 * panel, uses the selected profile, and ends with Refresh, which relies on everything attached
 * before it. HandleRoute sends each notification by its route target: lighting, the key-set panel
 * and system settings each have their own handler. Picture clicks either open a key for editing or
 * pass a drag selection to the lighting. Refresh sets key visibility and captions from the
 * device's layout and key list. ShowPreviewFrame colours the buttons from a lighting frame.
 */
#include "panels/keyboard/keyboard_page.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "devices/key_function_table.h"
#include "panels/widgets/device_key_button.h"
#include "families/device_families.h"
#include "panels/device_option.h"
#include "panels/page_captions.h"
#include "panels/device_profile.h"
#include "panels/device_macro_host.h"
#include "panels/mp_device_power.h"
#include "panels/widgets/select_panel.h"
#include "platform/files/data_folders.h"
#include "platform/trace/trace.h"
#include "profiles/profile_list.h"
#include "ui/option.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "ui/slider.h"

namespace lumvey::panels {

using namespace lumvey::profiles;
namespace {

using devices::kKeyPositionCount;

// Compares character by character after towlower. The four-iterator std::equal makes strings of
// different lengths unequal, so "Esc" equals "ESC" but not "Escape".
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

CKeyboardPageUI::CKeyboardPageUI() = default;

CKeyboardPageUI::~CKeyboardPageUI() { Stop(); }

void* CKeyboardPageUI::GetInterface(const ui::CDuiString& name) {
  if (name == L"OssiranKeyboardDevice") return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CKeyboardPageUI::CollectButtons() {
  // Both arrays are cleared first, so a button the layout lacks stays null. "key_N" goes to
  // m_keys[N] and "light_N" to m_lights[N], for example "light_12" to m_lights[12]. Any N outside
  // 0..kKeyPositionCount-1 is skipped.
  m_keys.fill(nullptr);
  m_lights.fill(nullptr);
  auto* picture = FindPageControl(L"keyboard_device_key_light");
  if (picture == nullptr || GetManager() == nullptr) return;
  for (ui::CControlUI* c : GetManager()->FindSubControlsByClass(picture, L"DeviceKeyButton")) {
    auto* button = dynamic_cast<CDeviceKeyButtonUI*>(c);
    if (button == nullptr) continue;
    const std::wstring& name = button->GetName();
    if (const int n = NumberAfter(name, L"key_"); n >= 0 && n < kKeyPositionCount) m_keys[n] = button;
    if (const int n = NumberAfter(name, L"light_"); n >= 0 && n < kKeyPositionCount) m_lights[n] = button;
  }
}

void CKeyboardPageUI::AttachToWindow(msg::Hwnd mainWindow) {
  // The base class attaches first and the device gets the window before the parts that use it are
  // looked up. Refresh comes last, once buttons, panels and the profile are in place.
  CDevicePageUI::AttachToWindow(mainWindow);
  m_device.SetMainWindow(mainWindow);
  CollectButtons();
  m_lighting.SetPanel(FindPageControlAs<CLightControlUI>(L"kb_light_control"));
  AttachMacroEditor();
  m_device.AttachPage(this);
  UseSelectedProfile();
  m_keySet.Attach(FindPageControl(L"KeySetControlItem"));
  Refresh();
}

bool CKeyboardPageUI::HandleRoute(const Route& route, ui::TNotifyUI& msg) {
  const std::wstring name = msg.pSender != nullptr ? msg.pSender->GetName() : L"";
  switch (route.target) {
    case RouteTarget::kLightingPanel:
    case RouteTarget::kAudioLighting:
      return m_lighting.HandleRoute(route, msg);
    case RouteTarget::kPicture:
      // At the end of a drag selection, each position whose key or light button is selected is
      // gathered. An empty list is passed too, and OnKeysSelected then does nothing.
      if (msg.sType == kClickSelectEnd) {
        std::vector<int> picked;
        for (int n = 0; n < kKeyPositionCount; ++n) {
          if ((m_keys[n] != nullptr && m_keys[n]->IsSelected()) || (m_lights[n] != nullptr && m_lights[n]->IsSelected())) {
            picked.push_back(n);
          }
        }
        m_lighting.OnKeysSelected(picked);
        return true;
      }
      // A click on a key in range selects that key on the device and opens it in the key-set
      // panel.
      if (msg.sType == ui::notify::kClick && route.index >= 0 && route.index < kKeyPositionCount) {
        m_device.SelectKey(route.index);
        m_keySet.OpenKeyForEditing(route.index);
        return true;
      }
      return false;
    case RouteTarget::kKeySetPanel:
    case RouteTarget::kKeySetApplyNow:
      return HandleKeySetRoute(route, msg);
    case RouteTarget::kKeyboardPage:
    case RouteTarget::kMousePage:  // the keyboard has its own polling rate options
      return HandleSystemRoute(route, msg);
    default:
      return CDevicePageUI::HandleRoute(route, msg);
  }
}

void CKeyboardPageUI::Refresh() {
  const auto& positions = devices::KeyPositionTable();
  const auto keys = m_device.Keys();
  // Once the keyboard has told its layout, the picture shows the keys it really has (a
  // 104-key board has no M keys); before that, the layout's own choice.
  if (m_device.KeyCount() > 0) {
    const auto slots = m_device.KeySlots();
    for (int n = 0; n < kKeyPositionCount; ++n) {
      // A position is present only when the device maps it to a slot; positions without one hide
      // both of their buttons.
      const bool present = slots[n] != devices::kNoSlot;
      if (m_keys[n] != nullptr) m_keys[n]->SetVisible(present);
      if (m_lights[n] != nullptr) m_lights[n]->SetVisible(present);
    }
  }
  const std::wstring keySet = LanguageText(L"Key_Set");
  // Each key's caption is its factory assignment, and its tooltip adds the current one. The
  // key-set mark is hidden when the two names match ignoring case, e.g. factory "A" and current
  // "a". Positions past the key list keep only their caption.
  for (int n = 0; n < kKeyPositionCount; ++n) {
    CDeviceKeyButtonUI* button = m_keys[n];
    if (button == nullptr) continue;
    const auto& factory = positions[n];
    const std::wstring factoryName = AssignmentName(factory.type, factory.code1, factory.code2);
    button->SetText(factoryName);
    if (static_cast<size_t>(n) < keys.size()) {
      const auto& k = keys[n];
      const std::wstring current = AssignmentName(k.Type, k.Code1, k.Code2);
      button->SetToolTip(factoryName + L"\n" + keySet + L": " + current);
      button->SetKeySetHidden(SameIgnoringCase(current, factoryName));
    }
  }
  ShowSystemSettings();
  m_lighting.Show();
  m_keySet.FollowMacroNames();
}

void CKeyboardPageUI::ShowPreviewFrame(const lighting::Frame& frame) {
  for (int n = 0; n < kKeyPositionCount; ++n) {
    // The light button is preferred, with the key button as a fallback. Hidden buttons are
    // skipped, for example keys the keyboard does not have.
    CDeviceKeyButtonUI* button = m_lights[n] != nullptr ? m_lights[n] : m_keys[n];
    if (button == nullptr || !button->IsVisible()) continue;
    button->SetLight(PackColour(frame[n]), frame[n].a, true);
  }
}

// A negative page index leaves that tab layout as it is, so a caller can switch just one of the
// two.
void CKeyboardPageUI::SelectFunctionTabs(int functionSwitchPage, int keyFunctionSwitchPage) {
  if (functionSwitchPage >= 0) {
    if (auto* tabs = FindPageControlAs<ui::CTabLayoutUI>(L"device_function_switch")) tabs->SelectItem(functionSwitchPage);
  }
  if (keyFunctionSwitchPage >= 0) {
    if (auto* tabs = FindPageControlAs<ui::CTabLayoutUI>(L"device_key_function_switch")) {
      tabs->SelectItem(keyFunctionSwitchPage);
    }
  }
}

void CKeyboardPageUI::EnableFnKey(bool enabled) {
  if (m_keys[devices::kFnKeyPosition] != nullptr) m_keys[devices::kFnKeyPosition]->SetEnabled(enabled);
}

CDeviceKeyButtonUI* CKeyboardPageUI::KeyButton(int position) const {
  // An out-of-range position returns null rather than indexing past the array.
  return position >= 0 && position < kKeyPositionCount ? m_keys[position] : nullptr;
}

CDeviceKeyButtonUI* CKeyboardPageUI::LightButton(int position) const {
  return position >= 0 && position < kKeyPositionCount ? m_lights[position] : nullptr;
}

}  // namespace lumvey::panels
