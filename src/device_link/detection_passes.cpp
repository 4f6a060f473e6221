#include "device_link/detection_passes.h"

#include <cstdlib>

#include "device_link/interface_match.h"
#include "platform/hid/hid_path.h"
#include "platform/hid/hidraw_sysfs.h"

namespace lumvey::link {

std::string DetectionPasses::IdentityOf(const std::wstring& path) {
  const std::string devnode = hid::DevnodeOfPath(path.c_str());
  const size_t slash = devnode.find_last_of('/');
  const std::string name = slash == std::string::npos ? devnode : devnode.substr(slash + 1);
  if (name.empty()) return {};
  const std::string link = hid::UnderRoot(hid::HidTreeRoot(), "sys/class/hidraw/" + name + "/device");
  char* resolved = ::realpath(link.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string identity = resolved;
  std::free(resolved);
  return identity;
}

bool DetectionPasses::StillPresent(size_t slot, const std::wstring& path) const {
  // The probe opens nothing, so it never disturbs an interface the program holds open.
  if (!CHidInterface::PathPresent(path.c_str())) return false;
  const std::string& then = m_identities[slot];
  if (then.empty()) return true;
  // Unreadable now (a node half written or half removed): the devnode decides, and the next
  // round looks again.
  const std::string now = IdentityOf(path);
  return now.empty() || now == then;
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
    std::string identity = IdentityOf(match->path);
    const auto slot = m_slots.Occupy(row.vendorId, row.productId, row.collectionNumber,
                                     row.interfaceNumber, match->usagePage, match->usage,
                                     match->path);
    if (!slot) continue;
    m_identities[*slot] = std::move(identity);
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
