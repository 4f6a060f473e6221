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
// The tree is listed in full only when something could have changed since the last full
// pass: the set of hidraw nodes (names and the device each belongs to), the free slots, or a
// candidate that could not be opened or matched last time (retried every pass, e.g. until
// its access rights are set). Otherwise the pass reads one directory and one link per node
// and ends: the idle cost of detection is dominated by this (docs/performance.md).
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
  [[nodiscard]] bool EnumerationPass(const SlotCallback& arrived);
  void RemovalPass(const SlotCallback& gone);

  DeviceSlots& Slots() { return m_slots; }
  // Passes that listed and matched the whole tree (for tests and benchmarks).
  uint64_t FullPasses() const { return m_fullPasses; }

 private:
  // Which device a devnode belonged to when its slot was filled: the target of its sysfs
  // "device" link (the kernel names that directory with a sequence number that is never
  // reused). Device numbers are reused (unplug one device and the next one plugged gets its
  // hidrawN), so the devnode alone would keep a slot connected to another device that took
  // its number between two passes. Empty when it could not be read.
  static std::string IdentityOf(const std::wstring& path);
  static std::string IdentityOfNode(const std::string& root, const char* name);
  // Every hidraw node with its identity, sorted; false when the directory cannot be read.
  static bool TreeSignature(std::string* signature);
  uint32_t FreeSlotMask() const;
  bool StillPresent(size_t slot, const std::wstring& path) const;

  DeviceSlots& m_slots;
  CHidInterface m_hid;  // one object for every pass: the path list and the probe opens
  std::array<std::string, kSupportedDeviceCount> m_identities{};
  // What the last full pass saw, to tell whether the next one can be skipped.
  bool m_haveLastPass = false;
  std::string m_lastSignature;
  uint32_t m_lastFreeMask = 0;
  bool m_lastPassUnresolved = false;
  uint64_t m_fullPasses = 0;
};

}  // namespace lumvey::link
