#pragma once
// Interface paths: "<devnode>#vid_vvvv&pid_pppp&mi_ii&colcc". The tokens after '#' say which
// device and which top-level collection a path means; the part before it is the devnode.
#include <cstdint>
#include <optional>
#include <string>

namespace lumvey::hid {

// Longest path an interface object accepts (characters, terminator excluded).
inline constexpr size_t kMaxPathLength = 259;

// mi < 0: not a USB interface (no "&mi_"); col 0: single collection (no "&col").
std::wstring MakeHidPath(const std::string& devnode, uint16_t vendorId, uint16_t productId, int mi, int col);

// The devnode part of a path (UTF-8), or the whole path when it has no '#'.
std::string DevnodeOfPath(const wchar_t* path);

// The hexadecimal number after a token such as L"&col", searched without regard to case in
// the part after '#'; nullopt when the token is absent.
std::optional<uint32_t> PathToken(const wchar_t* path, const wchar_t* token);

}  // namespace lumvey::hid
