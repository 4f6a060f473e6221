/*
 * Turns slot arrivals and removals into link events and attach or detach calls for the device
 * pages. OnArrived and OnRemoved keep each slot's announced path in m_paths and tell the pages.
 * For the command role they also attach or detach and report a cable or receiver switch. While
 * asleep both do nothing; waking compares m_paths with the slots to catch up.
 */
#include "device_link/device_arrivals.h"

#include "platform/text/utf8.h"

namespace lumvey::link {

// Arrivals and removals carry slot, type name, role name and UTF-8 path; a switch carries only the
// slot and the new link.
std::string FormatLinkEvent(const LinkEvent& e) {
  const std::string slot = std::to_string(e.slot);
  switch (e.kind) {
    case LinkEvent::kArrived:
    case LinkEvent::kRemoved:
      return std::string(e.kind == LinkEvent::kArrived ? "arrived " : "removed ") + slot + " " +
             DeviceTypeName(e.deviceType) + " " + RoleName(e.role) + " " + text::ToUtf8(e.path);
    case LinkEvent::kSwitched:
      return "switched " + slot + (e.toCable ? " cable" : " receiver");
  }
  return {};
}

void DeviceArrivals::ReportSwitch(size_t slot, LinkChange change) {
  // Attach and detach results other than a switch produce no event.
  if (change != LinkChange::kSwitchedToCable && change != LinkChange::kSwitchedToReceiver) return;
  const DeviceSlot row = SupportedDevices()[slot];
  const bool toCable = change == LinkChange::kSwitchedToCable;
  // The slot that now carries the commands: the cable row, or its receiver partner.
  const size_t cableSlot = IsSwitchingCableType(row.deviceType) ? slot : row.partnerSlot;
  // Going to cable reports the cable slot itself; going to receiver reports the cable row's
  // partner, whichever of the pair arrived or left.
  const size_t used = toCable ? cableSlot : SupportedDevices()[cableSlot].partnerSlot;
  LinkEvent e;
  e.kind = LinkEvent::kSwitched;
  e.slot = used;
  e.deviceType = SupportedDevices()[used].deviceType;
  e.role = kRoleCommand;
  e.toCable = toCable;
  m_pages.OnLinkEvent(e);
}

void DeviceArrivals::SetAsleep(bool asleep) {
  if (asleep == m_asleep) return;
  m_asleep = asleep;
  // Falling asleep only sets the flag; the missed changes are found on waking.
  if (asleep) return;
  // Removals first: a slot whose device was replaced leaves before its new device arrives.
  for (size_t slot = 0; slot < DeviceSlots::size(); ++slot) {
    const std::wstring path = m_slots.Path(slot);
    if (!m_paths[slot].empty() && path != m_paths[slot]) OnRemoved(slot);
  }
  for (size_t slot = 0; slot < DeviceSlots::size(); ++slot) {
    const std::wstring path = m_slots.Path(slot);
    if (!path.empty() && path != m_paths[slot]) OnArrived(slot);
  }
}

void DeviceArrivals::OnArrived(size_t slot) {
  if (slot >= DeviceSlots::size() || m_asleep) return;
  const DeviceSlot row = m_slots.Get(slot);
  // An arrival the window caught up on when it woke may still be announced afterwards.
  if (!row.path.empty() && row.path == m_paths[slot]) return;
  m_paths[slot] = row.path;
  m_pages.OnLinkEvent({LinkEvent::kArrived, slot, row.deviceType, row.role, row.path, false});
  const auto model = FindModelForSlot(row);
  if (!model) return;
  ILinkedDevice* page = m_pages.PageForModel(*model);
  if (page == nullptr) return;
  // Non-command interfaces only hand their path to the page, with no attach and no switch.
  if (row.role != kRoleCommand) {
    m_pages.OnEventInterface(*model, *page, row, row.path);
    return;
  }
  const LinkChange change = AttachOnArrival(m_slots, slot, *page, m_window);
  m_pages.OnLinkChanged(*model, *page, change);
  ReportSwitch(slot, change);
}

void DeviceArrivals::OnRemoved(size_t slot) {
  if (slot >= DeviceSlots::size() || m_asleep) return;
  if (m_paths[slot].empty()) return;  // never arrived, or already caught up on
  const DeviceSlot row = m_slots.Get(slot);
  // The recorded path is used because the slot may already be freed, leaving its current path
  // empty.
  m_pages.OnLinkEvent({LinkEvent::kRemoved, slot, row.deviceType, row.role, m_paths[slot], false});
  m_paths[slot].clear();
  const auto model = FindModelForSlot(row);
  if (!model) return;
  ILinkedDevice* page = m_pages.PageForModel(*model);
  if (page == nullptr) return;
  if (row.role != kRoleCommand) {
    // An empty path tells the page its event interface is gone.
    m_pages.OnEventInterface(*model, *page, row, L"");
    return;
  }
  const LinkChange change = DetachOnRemoval(m_slots, slot, *page, m_window);
  m_pages.OnLinkChanged(*model, *page, change);
  ReportSwitch(slot, change);
}

}  // namespace lumvey::link
