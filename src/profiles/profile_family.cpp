/*
 * Guesses which device family a profile was made for from its first "Device" entry, by looking for
 * keys only one family writes. The scan goes through kFamilyKeys in order and checks each listed
 * key. It returns kTypeUnknown when no such key is found or when keys of two families appear.
 */
#include "profiles/profile_family.h"

#include "profiles/json_access.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

using namespace families;

struct FamilyKeys {
  DeviceType family;
  // Unused slots are nullptr, so each family lists up to four keys.
  const char* keys[4];
};

// Keys that only one family's profile object writes (the mouse pad writes none of its own).
constexpr FamilyKeys kFamilyKeys[] = {
    {kTypeKeyboard, {"CustomLightMode", nullptr, nullptr, nullptr}},
    {kTypeMouse, {"DPIStages", "ReportStages", "CorrectInfo", nullptr}},
    {kTypeHeadset, {"SystemSetStages", "EQHzValueInfo", "CustomEQNameInfo", "CustomEQHzValueInfo"}},
};

}  // namespace

DeviceType GuessProfileFamily(const Json::Value& profile) {
  const Json::Value& entry = Element(Member(profile, "Device"), 0);
  DeviceType found = kTypeUnknown;
  for (const FamilyKeys& f : kFamilyKeys) {
    for (const char* key : f.keys) {
      // Example: "DPIStages" beside "CustomLightMode" makes the guess unknown rather than picking
      // either family.
      if (key == nullptr || Member(entry, key).isNull()) continue;
      if (found != kTypeUnknown && found != f.family) return kTypeUnknown;
      found = f.family;
    }
  }
  return found;
}

}  // namespace lumvey::profiles
