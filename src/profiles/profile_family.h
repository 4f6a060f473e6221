#pragma once
// Which device family a profile file was made for, told from the keys only one family
// writes into its device entry. A mouse profile imported into the keyboard's list would
// otherwise load as a keyboard profile with half its settings missing.
#include <json/json.h>

#include "families/device_families.h"

namespace lumvey::profiles {

// The family whose own keys "Device"[0] carries; families::kTypeUnknown when it carries
// only keys every family has (a mouse pad's profile, or a sparse one) or keys of several
// families.
families::DeviceType GuessProfileFamily(const Json::Value& profile);

}  // namespace lumvey::profiles
