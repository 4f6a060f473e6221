#pragma once
// Recognising a supported interface from its path: a cheap check on the tokens of the
// path first (so unrelated interfaces are never opened), then the real identity from the
// opened interface (attributes and top-level usage).
#include <optional>
#include <string>
#include <vector>

#include "device_link/supported_devices.h"
#include "platform/hid/hid_interface.h"

namespace lumvey::link {

// True when some row has the path's vendor, product, collection and interface number.
bool PathMayBeSupported(const wchar_t* path);

struct MatchedInterface {
  size_t row = 0;
  std::wstring path;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
};

// Opens the path read-only, overlapped and shared with `probe`, matches it against the
// table and closes it again. nullopt when the pre-check fails, the open fails or no row matches.
std::optional<MatchedInterface> MatchInterface(CHidInterface& probe, const wchar_t* path);

// Every present interface that detection would put into a slot, in enumeration order
// (row == slot; at most one interface per slot). False when the interfaces cannot be
// listed at all (found is empty then), which is not the same as finding none.
[[nodiscard]] bool ListSupportedInterfaces(std::vector<MatchedInterface>& found);
// The same for callers to whom "cannot list" and "none found" mean the same.
std::vector<MatchedInterface> ListSupportedInterfaces();

}  // namespace lumvey::link
