/*
 * Holds the fixed table of device families and answers lookups on it. A device type, whether cable
 * or receiver, maps to its family row, model index, receiver status or word, and a page tag maps
 * to its row. FamilyOf is the base of the type lookups: ModelIndexOf turns its family into a row
 * index, and FindFamily, HasReceiver and FamilyWord all go through that index, so a receiver type
 * finds the same row as its peripheral.
 */
#include "families/device_families.h"

#include <array>
#include <cwctype>

namespace lumvey::families {
namespace {

// Row order is the model index: mouse 0, keyboard 1, mouse pad 2, headset 3. Only the first two
// rows name a receiver type.
constexpr std::array<FamilyRow, kFamilyCount> kFamilies = {{
    {kTypeMouse, kTypeMouseReceiver, 0x320F, 0x2000, L"mouse", L"mouse.Json", L"XML/DeviceXml/mousedevice.xml",
     L"OssiranMouseDevice", "mouse", true},
    {kTypeKeyboard, kTypeKeyboardReceiver, 0x320F, 0x50F6, L"keyboard", L"keyboard.Json",
     L"XML/DeviceXml/keyboarddevice.xml", L"OssiranKeyboardDevice", "keyboard", false},
    {kTypeMousePad, kTypeUnknown, 0x320F, 0x1004, L"MousePad", L"MousePad.Json", L"XML/DeviceXml/mousepaddevice.xml",
     L"OssiranMousePadDevice", "mouse pad", false},
    {kTypeHeadset, kTypeUnknown, 0x0C76, 0x1630, L"HD", L"HD.Json", L"XML/DeviceXml/hs6533device.xml",
     L"OssiranHS6533Device", "headset", false},
}};

bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
  }
  // The strings match only if both end at the same point, so a tag that is a prefix of the other
  // leaves one side non-zero and compares unequal.
  return *a == *b;
}

}  // namespace

std::span<const FamilyRow> Families() { return kFamilies; }

DeviceType FamilyOf(uint16_t deviceType) {
  for (const FamilyRow& row : kFamilies) {
    // Type 0 is refused before comparing, because the mouse pad and headset rows carry 0 as their
    // receiver type and would otherwise match it. Example: type 9 equals the keyboard row's
    // receiver type, so this returns 1.
    if (deviceType != kTypeUnknown && (row.deviceType == deviceType || row.receiverType == deviceType)) {
      return row.deviceType;
    }
  }
  return kTypeUnknown;
}

bool IsReceiverType(uint16_t deviceType) {
  if (deviceType == kTypeUnknown) return false;
  for (const FamilyRow& row : kFamilies) {
    if (row.receiverType == deviceType) return true;
  }
  return false;
}

bool HasReceiver(uint16_t deviceType) {
  const FamilyRow* row = FindFamily(deviceType);
  return row != nullptr && row->receiverType != kTypeUnknown;
}

std::optional<size_t> ModelIndexOf(uint16_t deviceType) {
  const DeviceType family = FamilyOf(deviceType);
  for (size_t i = 0; i < kFamilies.size(); ++i) {
    if (family != kTypeUnknown && kFamilies[i].deviceType == family) return i;
  }
  return std::nullopt;
}

const FamilyRow* FindFamily(uint16_t deviceType) {
  const auto index = ModelIndexOf(deviceType);
  return index ? &kFamilies[*index] : nullptr;
}

const FamilyRow* FindFamilyByPageTag(const wchar_t* tag) {
  if (tag == nullptr) return nullptr;
  for (const FamilyRow& row : kFamilies) {
    if (EqualsNoCase(row.pageTag, tag)) return &row;
  }
  return nullptr;
}

const char* FamilyWord(uint16_t deviceType) {
  const FamilyRow* row = FindFamily(deviceType);
  return row != nullptr ? row->word : "device";
}

}  // namespace lumvey::families
