#include "device_link/interface_match.h"

#include "device_link/detection_passes.h"

namespace lumvey::link {

bool PathMayBeSupported(const wchar_t* path) {
  return FindSupportedRow(PathVid(path), PathPid(path), PathCol(path), PathMi(path)).has_value();
}

std::optional<MatchedInterface> MatchInterface(CHidInterface& probe, const wchar_t* path) {
  if (path == nullptr || !PathMayBeSupported(path)) return std::nullopt;
  if (!probe.Open(path, /*read=*/true, /*write=*/false, /*overlapped=*/true, /*exclusive=*/false)) {
    return std::nullopt;
  }
  const HidAttributes attributes = probe.Attributes();
  const HidCaps caps = probe.Caps();
  probe.Close();
  const auto row = FindSupportedRow(attributes.VendorID, attributes.ProductID, PathCol(path),
                                    PathMi(path), caps.UsagePage, caps.Usage);
  if (!row) return std::nullopt;
  return MatchedInterface{*row, path, caps.UsagePage, caps.Usage};
}

bool ListSupportedInterfaces(std::vector<MatchedInterface>& found) {
  // One enumeration pass on fresh slots: the same matching as detection, so a second device
  // of the same identity is left out here just as detection ignores it.
  found.clear();
  DeviceSlots slots;
  DetectionPasses passes(slots);
  return passes.EnumerationPass([&](size_t slot) {
    const DeviceSlot s = slots.Get(slot);
    found.push_back(MatchedInterface{slot, s.path, s.usagePage, s.usage});
  });
}

std::vector<MatchedInterface> ListSupportedInterfaces() {
  std::vector<MatchedInterface> found;
  static_cast<void>(ListSupportedInterfaces(found));
  return found;
}

}  // namespace lumvey::link
