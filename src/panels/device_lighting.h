#pragma once
// A device page's side of the lighting panel, for any family with lighting: fills and shows the
// panel from the device, and applies every lighting change at once. One change:
// synchronisation off, the value shown again, the field written into the device's light record
// (or audio light record), the settings block sent, the profile stored, the picture redrawn.
// The panel maps its controls to fields; the device's capabilities say the levels, the custom
// colour maps and whether the audio group exists.
#include <span>
#include <string>
#include <vector>

#include "devices/usb_device.h"
#include "panels/light_control.h"
#include "panels/notification_routes.h"
#include "ui/ui_event.h"

namespace lumvey::panels {

class CDeviceOptionUI;

class DeviceLighting {
 public:
  explicit DeviceLighting(devices::COssiranUSBDevice& device) : m_device(device) {}

  void SetPanel(CLightControlUI* panel);
  void SetOption(CDeviceOptionUI* option) { m_option = option; }
  CLightControlUI* Panel() const { return m_panel; }

  // Fills the lists (once per change of the device's name lists) and shows both records.
  void Show();
  // A kLightingPanel or kAudioLighting route; false for a control this side does not take.
  bool HandleRoute(const Route& route, const ui::TNotifyUI& msg);
  // The per-key colour mode: the keys of a drag selection on the picture take the custom
  // colour choice.
  void OnKeysSelected(std::span<const int> positions);
  void SelectCustomGroup(int group);

 private:
  bool HandleLight(const std::wstring& name);
  bool HandleAudio(const std::wstring& name);
  void StopSynchronisation();
  void CommitLight(const profiles::LightInfoRecord& light);
  void CommitAudio(const profiles::AudioLightRecord& audio);

  devices::COssiranUSBDevice& m_device;
  CLightControlUI* m_panel = nullptr;
  CDeviceOptionUI* m_option = nullptr;
  std::vector<std::wstring> m_filledModes;
  std::vector<bool> m_filledVisible;
  std::vector<std::wstring> m_filledGroups;
};

// The custom group names: the device's area-light names, or numbers where it has none, never
// more than its colour maps.
std::vector<std::wstring> CustomGroupNames(const std::vector<std::wstring>& areaNames, int groups);

}  // namespace lumvey::panels
