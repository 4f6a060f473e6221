#include "device_link/interface_match.h"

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

std::vector<MatchedInterface> ListSupportedInterfaces() {
  std::vector<MatchedInterface> found;
  CHidInterface hid;
  if (!hid.Enumerate()) return found;
  CHidInterface probe;
  while (const wchar_t* path = hid.NextPath()) {
    if (*path == L'\0') break;
    if (auto m = MatchInterface(probe, path)) found.push_back(std::move(*m));
  }
  hid.FreePathList();
  return found;
}

}  // namespace lumvey::link
