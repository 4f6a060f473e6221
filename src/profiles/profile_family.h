#pragma once
// Which device family a profile file was made for, told from the keys only one family
// writes into its device entry. A mouse profile imported into the keyboard's list would
// otherwise load as a keyboard profile with half its settings missing.
#include <json/json.h>

namespace lumvey::profiles {

// Device types of the families, in the numbering of device discovery.
inline constexpr int kFamilyUnknown = 0;
inline constexpr int kFamilyKeyboard = 1;
inline constexpr int kFamilyMouse = 2;
inline constexpr int kFamilyMousePad = 3;
inline constexpr int kFamilyHeadset = 7;

// The family whose own keys "Device"[0] carries; kFamilyUnknown when it carries only keys
// every family has (a mouse pad's profile, or a sparse one) or keys of several families.
int GuessProfileFamily(const Json::Value& profile);

// The family a device type belongs to (a receiver's peripheral is its cable family).
int FamilyOfDeviceType(int deviceType);

// Device type names for messages: "keyboard", "mouse", "mouse pad", "headset".
const char* FamilyName(int family);

}  // namespace lumvey::profiles
