#include "device_link/detection_passes.h"

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "device_link/interface_match.h"
#include "platform/hid/hid_path.h"
#include "platform/hid/hidraw_sysfs.h"

namespace lumvey::link {

std::string DetectionPasses::IdentityOfNode(const std::string& root, const char* name) {
  // The target of ROOT/sys/class/hidraw/NAME/device: one readlink, no open.
  const std::string link = hid::UnderRoot(root, std::string("sys/class/hidraw/") + name + "/device");
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  if (n <= 0 || size_t(n) >= sizeof target) return {};
  return std::string(target, size_t(n));
}

std::string DetectionPasses::IdentityOf(const std::wstring& path) {
  const std::string devnode = hid::DevnodeOfPath(path.c_str());
  const size_t slash = devnode.find_last_of('/');
  const std::string name = slash == std::string::npos ? devnode : devnode.substr(slash + 1);
  if (name.empty()) return {};
  return IdentityOfNode(hid::HidTreeRoot(), name.c_str());
}

bool DetectionPasses::TreeSignature(std::string* signature) {
  const std::string root = hid::HidTreeRoot();
  DIR* dir = ::opendir(hid::UnderRoot(root, "sys/class/hidraw").c_str());
  if (dir == nullptr) {
    signature->clear();
    return errno == ENOENT;  // no hidraw device at all is a valid, empty tree
  }
  std::vector<std::string> entries;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, "hidraw", 6) != 0) continue;
    // Relative to the open directory: far less path to walk than from the root each time.
    std::string item(entry->d_name);
    item.push_back('=');
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(::dirfd(dir), (item.substr(0, item.size() - 1) + "/device").c_str(),
                                   target, sizeof target);
    if (n > 0 && size_t(n) < sizeof target) item.append(target, size_t(n));
    entries.push_back(std::move(item));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end());
  signature->clear();
  for (const auto& e : entries) signature->append(e).push_back('\n');
  return true;
}

uint32_t DetectionPasses::FreeSlotMask() const {
  uint32_t mask = 0;
  const auto slots = m_slots.Snapshot();
  for (size_t i = 0; i < slots.size(); ++i) mask |= slots[i].IsFree() ? 1u << i : 0u;
  return mask;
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
  std::string signature;
  const bool haveSignature = TreeSignature(&signature);
  const uint32_t freeMask = FreeSlotMask();
  if (haveSignature && m_haveLastPass && !m_lastPassUnresolved && signature == m_lastSignature &&
      freeMask == m_lastFreeMask) {
    return true;  // a full pass would find exactly what the last one found
  }
  if (!m_hid.Enumerate()) {
    m_haveLastPass = false;
    return false;
  }
  ++m_fullPasses;
  bool unresolved = false;
  while (const wchar_t* path = m_hid.NextPath()) {
    if (*path == L'\0') break;
    // Cheap pre-check on the path's tokens: nothing else is ever opened.
    if (!PathMayBeSupported(path) ||
        !m_slots.FreeSlotFor(PathVid(path), PathPid(path), PathCol(path), PathMi(path))) {
      continue;
    }
    // An interface that cannot be opened now is tried again next pass: its slot stays free.
    const auto match = MatchInterface(m_hid, path);
    if (!match) {
      unresolved = true;
      continue;
    }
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
  // The signature is from before the listing: a node that appeared meanwhile changes the
  // next signature, so it is never missed.
  m_haveLastPass = haveSignature;
  m_lastSignature = std::move(signature);
  m_lastFreeMask = FreeSlotMask();
  m_lastPassUnresolved = unresolved;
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
