#pragma once
// The device families this program knows, one row each: how a family's peripherals are
// numbered and recognised, where its data lives, which page shows it and whether it can be
// reached through a receiver that reports its link. Every table that needs a family (the
// device pages, discovery, profiles, the selector's icons, lumveyctl) reads it here.
//
// The room stands below device_link and profiles and depends on nothing, so both can use
// the family numbers; what builds a family's page (a control class) is the program's own
// table keyed by these rows (app/family_pages.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumvey::families {

// Device types in the numbering of device discovery. A peripheral's cable type is also its
// family number; its receiver rows carry a type of their own.
enum DeviceType : uint16_t {
  kTypeUnknown = 0,
  kTypeKeyboard = 1,
  kTypeMouse = 2,
  kTypeMousePad = 3,
  kTypeMouseReceiver = 6,    // the mouse through its 2.4 GHz receiver
  kTypeHeadset = 7,
  kTypeKeyboardReceiver = 9,  // the keyboard through its 2.4 GHz receiver
};

struct FamilyRow {
  DeviceType deviceType = kTypeUnknown;    // the family number (its cable type)
  DeviceType receiverType = kTypeUnknown;  // the type of its receiver rows; none: unknown
  uint16_t vendorId = 0;                   // the cable interfaces' ids, by which a slot of
  uint16_t productId = 0;                  // the supported-device table finds its family
  const wchar_t* folder = L"";             // its folder under the data folder; also the
                                           // name text key of its selector option
  const wchar_t* defaultProfile = L"";     // the shipped profile in the default data folder
  const wchar_t* pageLayout = L"";         // the layout its device page is built from
  const wchar_t* pageTag = L"";            // that layout's root tag (the page's control)
  const char* word = "";                   // for people: "keyboard", "mouse", ...
  bool wireless = false;                   // reachable through a receiver that reports its link
};

// The rows in model order (mouse, keyboard, mouse pad, headset); a row's index is the
// model index that pages and device objects carry.
std::span<const FamilyRow> Families();
inline constexpr size_t kFamilyCount = 4;

// The family of a device type: a receiver's type gives its peripheral's family; a type of
// no family gives kTypeUnknown.
DeviceType FamilyOf(uint16_t deviceType);
bool IsReceiverType(uint16_t deviceType);
// True when the type's family can also be reached through a receiver of its own (the
// keyboard and the mouse): its cable and receiver rows name each other.
bool HasReceiver(uint16_t deviceType);

// The model index (row of Families()) of a device type's family; nothing for no family.
std::optional<size_t> ModelIndexOf(uint16_t deviceType);
// The row of a device type's family; nullptr for no family.
const FamilyRow* FindFamily(uint16_t deviceType);
// The row whose page tag is `tag`, compared without regard to ASCII case; nullptr for none.
const FamilyRow* FindFamilyByPageTag(const wchar_t* tag);

// "keyboard", "mouse", "mouse pad", "headset" for a family; "device" for anything else.
const char* FamilyWord(uint16_t deviceType);

}  // namespace lumvey::families
