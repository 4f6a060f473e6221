/*
 * Reads the three lists a page shows from fixed file names: the macro names and the saved light
 * names from the device's data folder, and the light modes from the defaults folder. Both light
 * lists use the given table row.
 */
#include "devices/device_name_lists.h"

#include "profiles/macro_library.h"

namespace lumvey::devices {

DeviceNameLists LoadDeviceNameLists(const std::wstring& dataFolder, const std::wstring& defaultFolder, int lightTable) {
  DeviceNameLists lists;
  lists.macroNames = ReadMacroNames(dataFolder + L"macro.config");
  lists.lightModes = LoadDefaultLightLists(defaultFolder + L"default_light.json", lightTable);
  lists.lightFileNames = LoadCustomLightNames(dataFolder + L"vemra_light.config", lightTable);
  return lists;
}

}  // namespace lumvey::devices
