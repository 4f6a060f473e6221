#pragma once
// The old name of the family registry's rows, kept only for code that still spells it
// (the keyboard device object); new code includes families/device_families.h and
// FindModelForSlot comes from supported_devices.h.
#include <span>

#include "device_link/supported_devices.h"
#include "families/device_families.h"

namespace lumvey::link {

using DeviceModel = families::FamilyRow;
inline std::span<const families::FamilyRow> DeviceModels() { return families::Families(); }

}  // namespace lumvey::link
