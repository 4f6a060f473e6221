#pragma once
// The peripherals this program knows: one row per HID interface it uses. Slot i of the
// main window is row i for the whole run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lumvey::link {

enum DeviceType : uint16_t {
  kTypeKeyboard = 1,
  kTypeKeyboardReceiver = 9,
  kTypeMouse = 2,
  kTypeMouseReceiver = 6,
  kTypeMousePad = 3,
  kTypeHeadset = 7,
};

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

// Short words for people: "keyboard", "keyboard-receiver", ...; "command" / "event".
const char* DeviceTypeName(uint16_t type);
const char* RoleName(uint16_t role);

}  // namespace lumvey::link
