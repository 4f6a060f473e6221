/*
 * Serves the macro editor from the keyboard device object it refers to: the device's key list, its
 * profile object, and a fresh read of its profile files. After the editor changes the macros, it
 * reloads the name lists and refreshes the page. WriteKeysAndSave leaves the order of writes to
 * the device and only traces failures. AttachMacroEditor creates the host only when the page has a
 * "macro_control". The page owns the host, and the editor is given just its pointer.
 */
#include "panels/keyboard/keyboard_macro_host.h"

#include "device_link/supported_devices.h"
#include "platform/files/data_folders.h"
#include "panels/keyboard/keyboard_page.h"
#include "platform/trace/trace.h"
#include "profiles/profile_list.h"

namespace lumvey::panels {

void CKeyboardMacroHost::SetCurrentKeys(std::vector<profiles::KeyAssignmentRecord> keys) {
  m_device.SetKeys(std::move(keys));
}

// Reads a separate list, so the profile bar's list is not touched. When that read fails, *selected
// is -1 and no paths are returned. If the device's file is the third path, *selected is 2; if it
// is not in the list, the list's own selection is used.
std::vector<std::wstring> CKeyboardMacroHost::ProfilePaths(int* selected) const {
  profiles::CProfileList list;
  list.SetDeviceType(link::kTypeKeyboard);
  list.SetPaths(m_device.DeviceDataFolder(), files::DefaultDataFolder() + L"keyboard.Json");
  *selected = -1;
  std::vector<std::wstring> paths;
  if (list.InitProfileList() != profiles::ProfileStatus::kDone) return paths;
  // The profile in use is the device's own, whatever the list has selected meanwhile.
  const std::wstring inUse = m_device.DeviceDataFolder() + m_device.ProfileId() + L".Json";
  for (int i = 0; i < list.GetProfileCount(); ++i) {
    paths.push_back(list.GetProfilePathAt(i));
    if (paths.back() == inUse) *selected = i;
  }
  if (*selected < 0) *selected = list.GetCurrentSelection();
  return paths;
}

profiles::CBasicProfiledata& CKeyboardMacroHost::ProfileObject() { return m_device.Profile(); }

void CKeyboardMacroHost::MacroListChanged() {
  m_device.LoadNameLists();
  m_device.RefreshPage();
}

void CKeyboardMacroHost::WriteKeysAndSave() {
  const devices::ChangeResult r = m_device.WriteKeysWithMacros();
  // When the macros do not fit, the device reports the excess and the key table is not written;
  // the failure is only traced.
  if (r.macroBytesTooMany != 0) {
    trace::Write(L"keyboard: the macros do not fit the keyboard's memory; the key table is not written");
  } else if (!r.saved) {
    trace::Write(L"keyboard: the profile could not be saved");
  }
}

}  // namespace lumvey::panels

namespace lumvey::panels {

// The page's own member lives here with the rest of the keyboard's macro wiring.
void CKeyboardPageUI::AttachMacroEditor() {
  m_macro = FindPageControlAs<CMacroControlUI>(L"macro_control");
  if (m_macro == nullptr) return;
  m_macroHost = std::make_unique<CKeyboardMacroHost>(m_device);
  m_macro->Attach(m_macroHost.get());
}

}  // namespace lumvey::panels
