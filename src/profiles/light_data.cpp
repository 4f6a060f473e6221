/*
 * Reads light-mode lists and custom effect names from a JSON file, each from the array at a
 * light-table index under a top-level key, and maps mode codes back to list positions. TableFor
 * picks the array, and every loop stops after 256 entries.
 */
#include "profiles/light_data.h"

#include <algorithm>

#include "profiles/json_access.h"
#include "profiles/json_file.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

const Json::Value& TableFor(const Json::Value& root, const char* key, int index) {
  // A negative index selects no table, so the caller's loops see no entries.
  if (index < 0) return Element(Json::Value(), 0);
  return Element(Member(root, key), static_cast<Json::ArrayIndex>(index));
}

// Mode codes are one byte on every device.
constexpr int64_t kMaxModeCode = 255;

}  // namespace

LightModeLists LoadDefaultLightLists(std::wstring_view path, int lightTableIndex) {
  LightModeLists lists;
  const Json::Value root = LoadJsonValue(path);
  const Json::Value& modes = TableFor(root, "DefaultLightName", lightTableIndex);
  for (Json::ArrayIndex i = 0; i < ArraySize(modes) && i < 256; ++i) {
    const Json::Value& mode = modes[i];
    lists.names.push_back(ToWide(Member(mode, "LightName")));
    // A missing "visible" member is passed to ToBool like any other value.
    lists.visible.push_back(ToBool(Member(mode, "visible")));
    // Codes outside one byte are clamped: -3 reads 0, 300 reads 255.
    lists.codes.push_back(static_cast<int>(std::clamp<int64_t>(IntMember(mode, "value"), 0, kMaxModeCode)));
  }
  const Json::Value& areas = TableFor(root, "AreaLightName", lightTableIndex);
  for (Json::ArrayIndex i = 0; i < ArraySize(areas) && i < 256; ++i) {
    lists.areaNames.push_back(ToWide(Member(areas[i], "LightName")));
  }
  return lists;
}

std::vector<std::wstring> LoadCustomLightNames(std::wstring_view path, int lightTableIndex) {
  std::vector<std::wstring> names;
  const Json::Value root = LoadJsonValue(path);
  const Json::Value& effects = TableFor(root, "LightInfo", lightTableIndex);
  for (Json::ArrayIndex i = 0; i < ArraySize(effects) && i < 256; ++i) {
    names.push_back(ToWide(Member(effects[i], "LightName")));
  }
  return names;
}

// The first match wins: with codes {0, 3, 7}, code 7 gives 2 and code 9 gives 9.
int ModeNumberForCode(const std::vector<int>& codes, int code) {
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == code) return static_cast<int>(i);
  }
  return code;
}

}  // namespace lumvey::profiles
