/*
 * Builds the static table of supported HID interfaces once, on first call, and answers lookups
 * against it. FindSupportedRow scans the rows in order for the first one matching an interface
 * identity, and checks usage page and usage only when they are given. FindModelForSlot maps a row
 * to its family entry, going through the cable partner for receiver rows. The name functions give
 * short labels for tracing.
 */
#include "device_link/supported_devices.h"

namespace lumvey::link {
namespace {

// The argument order differs from the struct: interface number comes before collection number, and
// the table rows are written in that order.
DeviceSlot Row(uint16_t vid, uint16_t pid, uint16_t mi, uint16_t col, uint16_t type, uint16_t role,
               uint16_t page, uint16_t usage, uint16_t hasPartner, uint16_t partner) {
  DeviceSlot s;
  s.vendorId = vid;
  s.productId = pid;
  s.interfaceNumber = mi;
  s.collectionNumber = col;
  s.deviceType = type;
  s.role = role;
  s.usagePage = page;
  s.usage = usage;
  s.hasPartner = hasPartner;
  s.partnerSlot = partner;
  return s;
}

}  // namespace

const std::array<DeviceSlot, kSupportedDeviceCount>& SupportedDevices() {
  // Paired rows point at each other through partnerSlot: 0 with 2, 1 with 3, 4 with 6 and 5 with
  // 7. Rows 8 to 10 have hasPartner 0, and their partner field is 0.
  static const std::array<DeviceSlot, kSupportedDeviceCount> table = {
      Row(0x320F, 0x50F6, 1, 4, kTypeKeyboard, kRoleCommand, 0xFF1C, 0x92, 1, 2),
      Row(0x320F, 0x50F6, 1, 3, kTypeKeyboard, kRoleEvent, 0x000C, 0x01, 1, 3),
      Row(0x320F, 0x1000, 1, 4, kTypeKeyboardReceiver, kRoleCommand, 0xFF1C, 0x92, 1, 0),
      Row(0x320F, 0x1000, 1, 3, kTypeKeyboardReceiver, kRoleEvent, 0x000C, 0x01, 1, 1),
      Row(0x320F, 0x2000, 1, 4, kTypeMouse, kRoleCommand, 0xFF1C, 0x92, 1, 6),
      Row(0x320F, 0x2000, 1, 3, kTypeMouse, kRoleEvent, 0x000C, 0x01, 1, 7),
      Row(0x320F, 0x3000, 1, 4, kTypeMouseReceiver, kRoleCommand, 0xFF1C, 0x92, 1, 4),
      Row(0x320F, 0x3000, 1, 3, kTypeMouseReceiver, kRoleEvent, 0x000C, 0x01, 1, 5),
      Row(0x320F, 0x1004, 1, 4, kTypeMousePad, kRoleCommand, 0xFF1C, 0x92, 0, 0),
      Row(0x320F, 0x1004, 1, 3, kTypeMousePad, kRoleEvent, 0x000C, 0x01, 0, 0),
      Row(0x0C76, 0x1630, 3, 0, kTypeHeadset, kRoleCommand, 0x000C, 0x01, 0, 0),
  };
  return table;
}

std::optional<size_t> FindSupportedRow(uint16_t vid, uint16_t pid, uint16_t col, uint16_t mi,
                                       std::optional<uint16_t> usagePage,
                                       std::optional<uint16_t> usage) {
  const auto& table = SupportedDevices();
  for (size_t i = 0; i < table.size(); ++i) {
    const DeviceSlot& r = table[i];
    if (r.vendorId != vid || r.productId != pid || r.collectionNumber != col ||
        r.interfaceNumber != mi) {
      continue;
    }
    // When a usage page is given, a row with the right path tokens but another top-level
    // collection is skipped, so a later row can still match. Without one, the first path match
    // wins.
    if (usagePage && r.usagePage != *usagePage) continue;
    if (usage && r.usage != *usage) continue;
    return i;
  }
  return std::nullopt;
}

std::optional<size_t> FindModelForSlot(const DeviceSlot& slot) {
  uint16_t vid = slot.vendorId, pid = slot.productId, type = slot.deviceType;
  // A receiver row is resolved through its cable partner's vendor, product and type. For example,
  // row 2 uses row 0's 0x320F/0x50F6 and kTypeKeyboard, and both rows must belong to one family.
  if (families::IsReceiverType(type)) {
    const auto& table = SupportedDevices();
    if (slot.partnerSlot >= table.size()) return std::nullopt;
    const DeviceSlot& cable = table[slot.partnerSlot];
    vid = cable.vendorId;
    pid = cable.productId;
    type = cable.deviceType;
    if (families::FamilyOf(type) != families::FamilyOf(slot.deviceType)) return std::nullopt;
  }
  const auto model = families::ModelIndexOf(type);
  if (!model) return std::nullopt;
  const families::FamilyRow& row = families::Families()[*model];
  // The family entry found by type must also carry the same vendor and product; otherwise the
  // result is nothing.
  if (row.deviceType != type || row.vendorId != vid || row.productId != pid) return std::nullopt;
  return model;
}

const char* DeviceTypeName(uint16_t type) {
  switch (type) {
    case kTypeKeyboard: return "keyboard";
    case kTypeKeyboardReceiver: return "keyboard-receiver";
    case kTypeMouse: return "mouse";
    case kTypeMouseReceiver: return "mouse-receiver";
    case kTypeMousePad: return "mousepad";
    case kTypeHeadset: return "headset";
    default: return "unknown";
  }
}

const char* RoleName(uint16_t role) {
  return role == kRoleCommand ? "command" : role == kRoleEvent ? "event" : "unknown";
}

}  // namespace lumvey::link
