/*
 * Holds the two fixed per-model tables as function-local statics, built on first use and returned
 * by reference, and maps a device type to a row index. Both tables keep the same row order, so one
 * index from DeviceTableRowForType selects matching rows in each.
 */
#include "app/device_tables.h"

namespace lumvey::app {

const std::array<DeviceOptionRow, kDeviceTableRows>& DeviceOptionTable() {
  static constexpr const wchar_t* kOption = L"XML/CustomControlXML/DeviceOption.xml";
  // The last field of each row is the deviceType that DeviceTableRowForType searches for.
  static const std::array<DeviceOptionRow, kDeviceTableRows> table = {{
      {kOption, L"tab_header_device", L"device_power_switch", L"mouse", {0, 0, 0, 1}, 0x320F, 0x2000, 2},
      {kOption, L"tab_header_device", L"device_power_switch", L"keyboard", {1, 1, -1, 0}, 0x320F, 0x50F6, 1},
      {kOption, L"tab_header_device", L"device_power_switch", L"MousePad", {2, 2, 1, 2}, 0x320F, 0x1004, 3},
      {kOption, L"tab_header_device", L"device_power_switch", L"HD", {3, 3, -1, 3}, 0x0C76, 0x1630, 7},
  }};
  return table;
}

const std::array<DeviceLayoutRow, kDeviceTableRows>& DeviceLayoutTable() {
  static const std::array<DeviceLayoutRow, kDeviceTableRows> table = {{
      {{15, 11}, 1, -1, L"XML/DeviceXml/mousedevice.xml", L"vemra_light"},
      {{170, 170}, 0, -1, L"XML/DeviceXml/keyboarddevice.xml", L"vemra_light"},
      {{15, 0}, 0, -1, L"XML/DeviceXml/mousepaddevice.xml", L"vemra_light"},
      {{13, 0}, 0, -1, L"XML/DeviceXml/hs6533device.xml", L"vemra_light"},
  }};
  return table;
}

int DeviceTableRowForType(uint16_t deviceType) {
  // Types 6 and 9 are searched as 2 and 1. For example, type 9 finds the keyboard row and returns
  // 1, type 6 finds the mouse row and returns 0, and an unlisted type such as 5 returns -1.
  if (deviceType == 6) deviceType = 2;
  if (deviceType == 9) deviceType = 1;
  for (size_t i = 0; i < kDeviceTableRows; ++i) {
    if (DeviceOptionTable()[i].deviceType == deviceType) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace lumvey::app
