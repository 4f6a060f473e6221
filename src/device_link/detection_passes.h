#pragma once
// The two passes of device detection, apart from the thread that runs them every 100 ms:
//
// - The enumeration pass lists every HID interface, skips those that no row names by vendor,
//   product, collection and interface number or whose slots are all taken (they are never
//   opened), opens the rest read-only and shared, matches them on their attributes and
//   top-level usage and puts each match into the first free slot of its row.
// - The removal pass probes every occupied slot without opening anything and frees the slots
//   whose interface is gone.
//
// Each reports the slots it changed through a callback, after the slot was changed (a removed
// slot is already free when its callback runs). `lumveyctl list` runs one enumeration pass on
// fresh slots, so it matches exactly as detection does.
#include <array>
#include <functional>
#include <string>

#include "device_link/device_slots.h"
#include "platform/hid/hid_interface.h"

namespace lumvey::link {

class DetectionPasses {
 public:
  using SlotCallback = std::function<void(size_t slot)>;

  explicit DetectionPasses(DeviceSlots& slots) : m_slots(slots) {}

  // False when the interfaces cannot be listed (the callback is not called then).
  bool EnumerationPass(const SlotCallback& arrived);
  void RemovalPass(const SlotCallback& gone);

  DeviceSlots& Slots() { return m_slots; }

 private:
  // Which device a devnode belonged to when its slot was filled: the target of its sysfs
  // "device" link (the kernel names that directory with a sequence number that is never
  // reused). Device numbers are reused (unplug one device and the next one plugged gets its
  // hidrawN), so the devnode alone would keep a slot connected to another device that took
  // its number between two passes. Empty when it could not be read.
  static std::string IdentityOf(const std::wstring& path);
  bool StillPresent(size_t slot, const std::wstring& path) const;

  DeviceSlots& m_slots;
  CHidInterface m_hid;  // one object for every pass: the path list and the probe opens
  std::array<std::string, kSupportedDeviceCount> m_identities{};
};

}  // namespace lumvey::link
