/*
 * Keeps the lighting panel in step with one device. Show fills the mode and custom-group lists,
 * but only when they differ from what was last filled, and then shows the light and audio records.
 * HandleRoute lets the panel read a control into a copy of the device's record. A read marked
 * changed is committed: synchronisation is turned off on the device and its selector option, the
 * panel shows the record again, and the device applies it and stores it. A failed save is only
 * traced.
 */
#include "panels/device_lighting.h"

#include <algorithm>

#include "panels/device_option.h"
#include "platform/trace/trace.h"

namespace lumvey::panels {

// Example: area names {A, B, C} with 2 groups give {A, B}; no area names with 3 groups give {"1",
// "2", "3"}; a negative or zero count gives an empty list.
std::vector<std::wstring> CustomGroupNames(const std::vector<std::wstring>& areaNames, int groups) {
  const size_t count = static_cast<size_t>(std::max(groups, 0));
  std::vector<std::wstring> names(areaNames.begin(), areaNames.begin() + std::min(areaNames.size(), count));
  if (names.empty()) {
    for (size_t i = 1; i <= count; ++i) names.push_back(std::to_wstring(i));
  }
  return names;
}

void DeviceLighting::SetPanel(CLightControlUI* panel) {
  // Clearing the remembered lists makes the next Show refill the new panel even when the device's
  // lists have not changed.
  m_panel = panel;
  m_filledModes.clear();
  m_filledVisible.clear();
  m_filledGroups.clear();
  if (m_panel != nullptr) m_panel->SetDeviceKind(m_device.DeviceType(), m_device.Capabilities().lightSync);
}

void DeviceLighting::Show() {
  if (m_panel == nullptr) return;
  const devices::DeviceCapabilities caps = m_device.Capabilities();
  // The device reads its name lists when it connects; the panel may be shown before that.
  if (m_device.LightModes().names.empty()) m_device.LoadNameLists();
  const profiles::LightModeLists lists = m_device.LightModes();
  // The visible flags are compared as well, so a mode that is only shown or hidden also triggers a
  // refill.
  if (lists.names != m_filledModes || lists.visible != m_filledVisible) {
    m_panel->FillModeList(lists.names, lists.visible, caps.lightLevelMax, caps.lightLevelMax);
    m_filledModes = lists.names;
    m_filledVisible = lists.visible;
  }
  if (caps.customGroups > 0) {
    auto groups = CustomGroupNames(lists.areaNames, caps.customGroups);
    if (groups != m_filledGroups) {
      m_panel->FillCustomGroups(groups);
      m_filledGroups = std::move(groups);
    }
  }
  m_panel->ShowLight(m_device.GetLightSettings());
  if (caps.audioLighting) m_panel->ShowAudioLight(m_device.GetAudioLight());
}

void DeviceLighting::SelectCustomGroup(int group) {
  if (m_panel != nullptr) m_panel->SelectCustomGroup(group);
}

bool DeviceLighting::HandleRoute(const Route& route, const ui::TNotifyUI& msg) {
  if (m_panel == nullptr || msg.pSender == nullptr) return false;
  const std::wstring name = msg.pSender->GetName();
  const bool audio = m_device.Capabilities().audioLighting;
  // A lighting-panel route tries the light controls first and falls back to the audio ones only
  // when the device has audio lighting.
  if (route.target == RouteTarget::kAudioLighting) return audio && HandleAudio(name);
  if (route.target != RouteTarget::kLightingPanel) return false;
  return HandleLight(name) || (audio && HandleAudio(name));
}

void DeviceLighting::StopSynchronisation() {
  m_device.SetLightSync(false);
  if (m_option != nullptr) m_option->SetSynchronised(false);
}

bool DeviceLighting::HandleLight(const std::wstring& name) {
  const devices::DeviceCapabilities caps = m_device.Capabilities();
  profiles::LightInfoRecord light = m_device.GetLightSettings();
  const LightControlRead read = m_panel->ReadLightControl(name, light, caps.lightLevelMax, caps.customGroups);
  if (read.edit == LightControlRead::kNotMine) return false;
  // A custom colour choice is passed on even when the read made no change to the record.
  if (read.customChoice >= 0) m_device.SetCustomColourChoice(read.customChoice);
  if (read.edit != LightControlRead::kChanged) return true;
  // The custom mode first takes the profile's group, whose colours the mode then loads.
  if (read.customGroup >= 0) m_device.SelectCustomLightGroup(read.customGroup);
  CommitLight(light);
  return true;
}

bool DeviceLighting::HandleAudio(const std::wstring& name) {
  profiles::AudioLightRecord audio = m_device.GetAudioLight();
  const LightControlRead read = m_panel->ReadAudioControl(name, audio);
  if (read.edit == LightControlRead::kNotMine) return false;
  if (read.edit == LightControlRead::kChanged) CommitAudio(audio);
  return true;
}

void DeviceLighting::CommitLight(const profiles::LightInfoRecord& light) {
  StopSynchronisation();
  m_panel->ShowLight(light);
  if (!m_device.ChangeLight(light).saved) trace::Write(L"lighting panel: the profile could not be saved");
}

void DeviceLighting::CommitAudio(const profiles::AudioLightRecord& audio) {
  StopSynchronisation();
  m_panel->ShowAudioLight(audio);
  if (!m_device.ChangeAudioLight(audio).saved) trace::Write(L"lighting panel: the profile could not be saved");
}

void DeviceLighting::OnKeysSelected(std::span<const int> positions) {
  const int perKeyMode = m_device.Capabilities().perKeyColourMode;
  // Acts only when the device has a per-key colour mode and that mode is the selected one. The
  // second argument is true when the panel has a custom group chosen.
  if (positions.empty() || perKeyMode < 0 || m_device.GetLightSettings().SelectItem != perKeyMode) return;
  m_device.StoreCustomKeyColours(positions, m_panel != nullptr && m_panel->CustomGroup() >= 0);
  m_device.PushLightFrame();
}

}  // namespace lumvey::panels
