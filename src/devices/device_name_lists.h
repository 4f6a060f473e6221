#pragma once
// The name lists a keyboard or mouse page shows: the macro library's names, the light modes
// of the device's row in the shipped "default_light.json" (names, visible flags, the codes
// the settings block carries) and the names of the device's saved light effects. A file that
// is missing or not JSON leaves its list empty.
#include <string>
#include <vector>

#include "devices/profile_names.h"
#include "profiles/light_data.h"

namespace lumvey::devices {

struct DeviceNameLists {
  std::vector<std::wstring> macroNames;
  LightModeLists lightModes;
  std::vector<std::wstring> lightFileNames;
};

// dataFolder and defaultFolder end in '/'; lightTable is the device's row (keyboard 0, mouse 1).
DeviceNameLists LoadDeviceNameLists(const std::wstring& dataFolder, const std::wstring& defaultFolder, int lightTable);

}  // namespace lumvey::devices
