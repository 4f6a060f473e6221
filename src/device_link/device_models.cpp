/*
 * Holds a fixed table of device models, each keyed by vendor id, product id and device type, and
 * maps a detection slot to the index of its model row; receiver slots are matched through the
 * cable row they partner with.
 */
#include "device_link/device_models.h"

namespace lumvey::link {
namespace {

constexpr const wchar_t* kOptionLayout = L"XML\\CustomControlXML\\DeviceOption.xml";
constexpr const wchar_t* kHeaderControl = L"tab_header_device";
constexpr const wchar_t* kPowerControl = L"device_power_switch";

}  // namespace

const std::array<DeviceModel, kDeviceModelCount>& DeviceModels() {
  // Built once, on the first call; the order of the rows fixes every model index returned below.
  static const std::array<DeviceModel, kDeviceModelCount> models = {{
      {0x320F, 0x2000, kTypeMouse, L"mouse", kOptionLayout, kHeaderControl, kPowerControl, true},
      {0x320F, 0x50F6, kTypeKeyboard, L"keyboard", kOptionLayout, kHeaderControl, kPowerControl, false},
      {0x320F, 0x1004, kTypeMousePad, L"MousePad", kOptionLayout, kHeaderControl, kPowerControl, false},
      {0x0C76, 0x1630, kTypeHeadset, L"HD", kOptionLayout, kHeaderControl, kPowerControl, false},
  }};
  return models;
}

std::optional<size_t> FindModelForSlot(const DeviceSlot& slot) {
  uint16_t vid = slot.vendorId, pid = slot.productId, type = slot.deviceType;
  // A receiver slot is identified by its partner's ids, so a partner index outside the table gives
  // no model.
  if (type == kTypeKeyboardReceiver || type == kTypeMouseReceiver) {
    const auto& table = SupportedDevices();
    if (slot.partnerSlot >= table.size()) return std::nullopt;
    const DeviceSlot& cable = table[slot.partnerSlot];
    vid = cable.vendorId;
    pid = cable.productId;
    type = cable.deviceType;
  }
  const auto& models = DeviceModels();
  // The first row matching all three values wins.
  for (size_t i = 0; i < models.size(); ++i) {
    if (models[i].vendorId == vid && models[i].productId == pid && models[i].deviceType == type) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace lumvey::link
