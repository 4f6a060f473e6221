#pragma once
// The main window's device slots: a copy of the supported-device table, slot i being row i
// for the whole run, plus per slot whether an interface occupies it and that interface's path.
//
// The detection thread fills and frees slots; the main window reads them, inside its 3090 and
// 3091 handlers and at any other time (timers, the device selector). A short lock makes every
// access safe; nobody holds it while a message is sent, so a handler may read freely.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device_link/supported_devices.h"

namespace lumvey::link {

class DeviceSlots {
 public:
  DeviceSlots();  // every row of the table, all free
  DeviceSlots(const DeviceSlots&) = delete;
  DeviceSlots& operator=(const DeviceSlots&) = delete;

  static constexpr size_t size() { return kSupportedDeviceCount; }

  DeviceSlot Get(size_t slot) const;  // a copy; a default slot for an index beyond the list
  std::vector<DeviceSlot> Snapshot() const;
  bool IsConnected(size_t slot) const;
  std::wstring Path(size_t slot) const;

  // True when at least one slot is free (the enumeration pass only runs then).
  bool AnyFree() const;
  // The pre-check of a path: some slot with these four values is free.
  bool FreeSlotFor(uint16_t vid, uint16_t pid, uint16_t col, uint16_t mi) const;

  // Occupies the first free slot equal in all six values; its index, or nothing when none is free.
  std::optional<size_t> Occupy(uint16_t vid, uint16_t pid, uint16_t col, uint16_t mi,
                               uint16_t usagePage, uint16_t usage, const std::wstring& path);
  // Clears the connected flag and the path. False when the slot was not connected.
  bool Free(size_t slot);

  // The slot has a partner, the partner points back at it, and the partner is connected with
  // a path.
  bool PartnerConnected(size_t slot) const;

 private:
  mutable std::mutex m_mutex;
  std::array<DeviceSlot, kSupportedDeviceCount> m_slots;
};

}  // namespace lumvey::link
