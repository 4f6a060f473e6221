#include "device_link/detection_passes.h"

#include <sys/stat.h>

#include "device_link/interface_match.h"
#include "platform/hid/hid_path.h"

namespace lumvey::link {

DetectionPasses::NodeIdentity DetectionPasses::IdentityOf(const std::wstring& path) {
  struct stat st {};
  if (::stat(hid::DevnodeOfPath(path.c_str()).c_str(), &st) != 0) return {};
  return {static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino), true};
}

bool DetectionPasses::StillPresent(size_t slot, const std::wstring& path) const {
  // The probe opens nothing, so it never disturbs an interface the program holds open.
  if (!CHidInterface::PathPresent(path.c_str())) return false;
  const NodeIdentity& then = m_identities[slot];
  if (!then.known) return true;
  const NodeIdentity now = IdentityOf(path);
  return !now.known || (now.device == then.device && now.inode == then.inode);
}

bool DetectionPasses::EnumerationPass(const SlotCallback& arrived) {
  if (!m_hid.Enumerate()) return false;
  while (const wchar_t* path = m_hid.NextPath()) {
    if (*path == L'\0') break;
    // Cheap pre-check on the path's tokens: nothing else is ever opened.
    if (!PathMayBeSupported(path) ||
        !m_slots.FreeSlotFor(PathVid(path), PathPid(path), PathCol(path), PathMi(path))) {
      continue;
    }
    // An interface that cannot be opened now is tried again next pass: its slot stays free.
    const auto match = MatchInterface(m_hid, path);
    if (!match) continue;
    const DeviceSlot& row = SupportedDevices()[match->row];
    const NodeIdentity identity = IdentityOf(match->path);
    const auto slot = m_slots.Occupy(row.vendorId, row.productId, row.collectionNumber,
                                     row.interfaceNumber, match->usagePage, match->usage,
                                     match->path);
    if (!slot) continue;
    m_identities[*slot] = identity;
    if (arrived) arrived(*slot);
  }
  m_hid.FreePathList();
  return true;
}

void DetectionPasses::RemovalPass(const SlotCallback& gone) {
  for (size_t slot = 0; slot < DeviceSlots::size(); ++slot) {
    if (!m_slots.IsConnected(slot)) continue;
    if (StillPresent(slot, m_slots.Path(slot))) continue;
    // Freed before anyone is told, so the handler already sees a free slot.
    m_slots.Free(slot);
    m_identities[slot] = {};
    if (gone) gone(slot);
  }
}

}  // namespace lumvey::link
