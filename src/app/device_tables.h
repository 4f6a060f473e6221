#pragma once
// The two tables that drive the device pages: which selector option layout, names and
// numbers a model gets, and which device layout and light resource its page is built from.
// Rows in model order: mouse, keyboard, mouse pad, headset.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lumvey::app {

struct DeviceOptionRow {
  const wchar_t* optionLayout;
  const wchar_t* header;     // the option group of "device_select"
  const wchar_t* powerTab;   // the power panels' tab layout
  const wchar_t* name;       // model name, also the folder and the name text key's stem
  int numbers[4];            // the fourth is handed to the device control
  uint16_t vendorId, productId, deviceType;
};

struct DeviceLayoutRow {
  int numbers[2];
  int wirelessFlag;
  int reserved;
  const wchar_t* layout;
  const wchar_t* lightResource;
};

inline constexpr size_t kDeviceTableRows = 4;

const std::array<DeviceOptionRow, kDeviceTableRows>& DeviceOptionTable();
const std::array<DeviceLayoutRow, kDeviceTableRows>& DeviceLayoutTable();

// The table row for a device type (types 9 and 6 are their cable families'), or -1.
int DeviceTableRowForType(uint16_t deviceType);

}  // namespace lumvey::app
