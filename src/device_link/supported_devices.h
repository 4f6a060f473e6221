#pragma once
// The peripherals this program knows: one row per HID interface it uses. Slot i of the
// main window is row i for the whole run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "families/device_families.h"

namespace lumvey::link {

// The device types are the family registry's, named here too for the link code.
using families::DeviceType;
using families::kTypeHeadset;
using families::kTypeKeyboard;
using families::kTypeKeyboardReceiver;
using families::kTypeMouse;
using families::kTypeMousePad;
using families::kTypeMouseReceiver;

enum InterfaceRole : uint16_t { kRoleCommand = 0, kRoleEvent = 255 };

struct DeviceSlot {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t deviceType = 0;
  uint16_t role = 0;
  uint16_t connected = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t hasPartner = 0;
  uint16_t partnerSlot = 0;
  std::wstring path;

  bool IsFree() const { return connected == 0 && path.empty(); }
};

inline constexpr size_t kSupportedDeviceCount = 11;

// The table, in order; rows 0..7 come in cable/receiver pairs that point at each other.
const std::array<DeviceSlot, kSupportedDeviceCount>& SupportedDevices();

// Index of the first row equal in vendor, product, collection and interface number, and
// (when given) usage page and usage.
std::optional<size_t> FindSupportedRow(uint16_t vid, uint16_t pid, uint16_t col, uint16_t mi,
                                       std::optional<uint16_t> usagePage = std::nullopt,
                                       std::optional<uint16_t> usage = std::nullopt);

// Index into families::Families() of the family a slot belongs to: its type's family, and
// the vendor and product of the cable row (a receiver row's partner) must be the family's.
// Nothing for a slot of no family.
std::optional<size_t> FindModelForSlot(const DeviceSlot& slot);

// Short words for people: "keyboard", "keyboard-receiver", ...; "command" / "event".
const char* DeviceTypeName(uint16_t type);
const char* RoleName(uint16_t role);

}  // namespace lumvey::link
