/*
 * Serves the macro editor by forwarding to the device. Keys, folder and profile object all come
 * from the device, and a change to the macro list reloads the device's names and redraws its page.
 */
#include "panels/device_macro_host.h"

#include "platform/trace/trace.h"
#include "profiles/profile_list.h"

namespace lumvey::panels {

void DeviceMacroHost::SetCurrentKeys(std::vector<profiles::KeyAssignmentRecord> keys) {
  m_device.SetKeys(std::move(keys));
}

std::vector<std::wstring> DeviceMacroHost::ProfilePaths(int* selected) const {
  // A fresh list is built on each call, so the paths reflect the files on disk at that moment.
  profiles::CProfileList list;
  list.SetDeviceType(m_device.DeviceType());
  list.SetPaths(m_device.DeviceDataFolder(), m_device.DefaultProfilePath());
  *selected = -1;
  std::vector<std::wstring> paths;
  if (list.InitProfileList() != profiles::ProfileStatus::kDone) return paths;
  // The profile in use is the device's own, whatever the list has selected meanwhile.
  const std::wstring inUse = m_device.DeviceDataFolder() + m_device.ProfileId() + L".Json";
  for (int i = 0; i < list.GetProfileCount(); ++i) {
    paths.push_back(list.GetProfilePathAt(i));
    if (paths.back() == inUse) *selected = i;
  }
  // When the device's profile file is not in the list, the list's own selection is used. On a
  // failed load, the result is an empty list with -1.
  if (*selected < 0) *selected = list.GetCurrentSelection();
  return paths;
}

void DeviceMacroHost::MacroListChanged() {
  m_device.LoadNameLists();
  m_device.RefreshPage();
}

void DeviceMacroHost::WriteKeysAndSave() {
  const devices::ChangeResult r = m_device.WriteKeysWithMacros();
  // Neither failure is shown to the user; each is only traced.
  if (r.macroBytesTooMany != 0) {
    trace::Write(L"macros: they do not fit the device's memory; the key table is not written");
  } else if (!r.saved) {
    trace::Write(L"macros: the profile could not be saved");
  }
}

}  // namespace lumvey::panels
