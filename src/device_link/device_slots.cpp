/*
 * Keeps one mutex-guarded copy of the supported-device table, where each slot records whether an
 * interface occupies it and with which path; every method holds the lock only for its own call and
 * hands out copies, and an index beyond the table yields a default or false instead of failing.
 */
#include "device_link/device_slots.h"

namespace lumvey::link {

DeviceSlots::DeviceSlots() : m_slots(SupportedDevices()) {}

DeviceSlot DeviceSlots::Get(size_t slot) const {
  std::lock_guard lock(m_mutex);
  return slot < m_slots.size() ? m_slots[slot] : DeviceSlot{};
}

std::vector<DeviceSlot> DeviceSlots::Snapshot() const {
  std::lock_guard lock(m_mutex);
  return {m_slots.begin(), m_slots.end()};
}

bool DeviceSlots::IsConnected(size_t slot) const {
  std::lock_guard lock(m_mutex);
  return slot < m_slots.size() && m_slots[slot].connected != 0;
}

std::wstring DeviceSlots::Path(size_t slot) const {
  std::lock_guard lock(m_mutex);
  return slot < m_slots.size() ? m_slots[slot].path : std::wstring();
}

bool DeviceSlots::AnyFree() const {
  std::lock_guard lock(m_mutex);
  for (const auto& s : m_slots) {
    if (s.IsFree()) return true;
  }
  return false;
}

// Compares four of the six values Occupy checks, so a path can pass here and still find no slot
// when its usage page or usage differs.
bool DeviceSlots::FreeSlotFor(uint16_t vid, uint16_t pid, uint16_t col, uint16_t mi) const {
  std::lock_guard lock(m_mutex);
  for (const auto& s : m_slots) {
    if (s.vendorId == vid && s.productId == pid && s.collectionNumber == col &&
        s.interfaceNumber == mi && s.IsFree()) {
      return true;
    }
  }
  return false;
}

std::optional<size_t> DeviceSlots::Occupy(uint16_t vid, uint16_t pid, uint16_t col, uint16_t mi,
                                          uint16_t usagePage, uint16_t usage,
                                          const std::wstring& path) {
  std::lock_guard lock(m_mutex);
  // Slots are tried in table order, so when rows repeat the six values the lowest free one is
  // taken first.
  for (size_t i = 0; i < m_slots.size(); ++i) {
    DeviceSlot& s = m_slots[i];
    if (s.vendorId == vid && s.productId == pid && s.collectionNumber == col &&
        s.interfaceNumber == mi && s.usagePage == usagePage && s.usage == usage && s.IsFree()) {
      s.connected = 1;
      s.path = path;
      return i;
    }
  }
  return std::nullopt;
}

bool DeviceSlots::Free(size_t slot) {
  std::lock_guard lock(m_mutex);
  // A second Free of the same slot changes nothing and returns false.
  if (slot >= m_slots.size() || m_slots[slot].connected == 0) return false;
  m_slots[slot].connected = 0;
  m_slots[slot].path.clear();
  return true;
}

bool DeviceSlots::PartnerConnected(size_t slot) const {
  std::lock_guard lock(m_mutex);
  if (slot >= m_slots.size() || m_slots[slot].hasPartner == 0) return false;
  const size_t partner = m_slots[slot].partnerSlot;
  // A one-sided link counts as no partner.
  if (partner >= m_slots.size() || m_slots[partner].partnerSlot != slot) return false;
  return m_slots[partner].connected != 0 && !m_slots[partner].path.empty();
}

}  // namespace lumvey::link
