#pragma once
// The device models: which device object (and which page of the main window) a slot belongs
// to. Keyed by vendor id, product id and cable device type; a receiver slot (types 6 and 9)
// finds its model through its partner row, since cable and receiver front one peripheral.
#include <array>
#include <cstdint>
#include <optional>

#include "device_link/supported_devices.h"

namespace lumvey::link {

struct DeviceModel {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t deviceType = 0;
  const wchar_t* name = L"";             // also the name of its folder under DataFolder
  const wchar_t* optionLayout = L"";     // the selector item's layout file
  const wchar_t* headerControl = L"";    // the selector item's header control
  const wchar_t* powerControl = L"";     // the selector item's power switch
  bool wireless = false;                 // reachable through a receiver that reports its link
};

inline constexpr size_t kDeviceModelCount = 4;

const std::array<DeviceModel, kDeviceModelCount>& DeviceModels();

// Index into DeviceModels() of the model a slot belongs to; nothing for a slot of no model.
std::optional<size_t> FindModelForSlot(const DeviceSlot& slot);

}  // namespace lumvey::link
