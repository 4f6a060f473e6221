#include "profiles/profile_family.h"

#include "profiles/json_access.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

struct FamilyKeys {
  int family;
  const char* keys[4];
};

// Keys that only one family's profile object writes (the mouse pad writes none of its own).
constexpr FamilyKeys kFamilyKeys[] = {
    {kFamilyKeyboard, {"CustomLightMode", nullptr, nullptr, nullptr}},
    {kFamilyMouse, {"DPIStages", "ReportStages", "CorrectInfo", nullptr}},
    {kFamilyHeadset, {"SystemSetStages", "EQHzValueInfo", "CustomEQNameInfo", "CustomEQHzValueInfo"}},
};

}  // namespace

int GuessProfileFamily(const Json::Value& profile) {
  const Json::Value& entry = Element(Member(profile, "Device"), 0);
  int found = kFamilyUnknown;
  for (const FamilyKeys& f : kFamilyKeys) {
    for (const char* key : f.keys) {
      if (key == nullptr || Member(entry, key).isNull()) continue;
      if (found != kFamilyUnknown && found != f.family) return kFamilyUnknown;
      found = f.family;
    }
  }
  return found;
}

int FamilyOfDeviceType(int deviceType) {
  switch (deviceType) {
    case 9: return kFamilyKeyboard;  // keyboard behind its receiver
    case 6: return kFamilyMouse;     // mouse behind its receiver
    default: return deviceType;
  }
}

const char* FamilyName(int family) {
  switch (family) {
    case kFamilyKeyboard: return "keyboard";
    case kFamilyMouse: return "mouse";
    case kFamilyMousePad: return "mouse pad";
    case kFamilyHeadset: return "headset";
    default: return "device";
  }
}

}  // namespace lumvey::profiles
