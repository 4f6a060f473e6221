/*
 * Maps the headset's system values and equaliser bands between typed values and the in-memory
 * entry A of the profile. System values go through a fixed key table in HeadsetSystemValues order;
 * band lists are arrays of presets, each an array of objects holding "value". Getters cache their
 * result in the members, and reading a preset that has no band array writes a zeroed one into the
 * entry, so a later save stores it.
 */
#include "profiles/hs6533_profile.h"

#include <algorithm>

#include "profiles/json_access.h"
#include "profiles/json_file.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

// Element i of this table names the file key of HeadsetSystemValues element i; the spellings must
// match the keys as they appear in the file.
const char* const kSystemKeys[8] = {"MagicEnable",      "MagicType",  "EqType",
                                    "CustomEqSeletIndex", "MicInSelect", "MicInValue",
                                    "MicMoniterSelect", "MicMoniterValue"};

// Reads the ten bands of list[preset]; a missing list or preset gets zeros written.
std::vector<int> ReadBands(Json::Value& entry, const char* key, int preset) {
  std::vector<int> out(kEqBandCount, 0);
  const Json::Value& stored = Element(Member(entry, key), static_cast<Json::ArrayIndex>(preset));
  if (!stored.isArray()) {
    // WritableElement grows the list with nulls up to preset, so reading preset 5 of an empty list
    // leaves elements 0..4 null.
    Json::Value& bands = AsArray(WritableElement(WritableMember(entry, key), static_cast<Json::ArrayIndex>(preset)));
    for (int b = 0; b < kEqBandCount; ++b) WritableMember(bands[static_cast<Json::ArrayIndex>(b)], "value") = 0;
    return out;
  }
  for (int b = 0; b < kEqBandCount; ++b) {
    // A band array shorter than kEqBandCount, or a band without a usable "value", reads 0 for
    // those bands without writing anything; values keep only their low 32 bits.
    out[static_cast<size_t>(b)] = Low32(IntMember(Element(stored, static_cast<Json::ArrayIndex>(b)), "value"));
  }
  return out;
}

void WriteBands(Json::Value& entry, const char* key, int preset, const std::vector<int>& values) {
  Json::Value& bands = AsArray(WritableElement(WritableMember(entry, key), static_cast<Json::ArrayIndex>(preset)));
  // Values beyond kEqBandCount are dropped; with fewer values, the later bands keep whatever the
  // entry held.
  const size_t n = std::min<size_t>(values.size(), kEqBandCount);
  for (size_t b = 0; b < n; ++b) WritableMember(bands[static_cast<Json::ArrayIndex>(b)], "value") = values[b];
}

}  // namespace

void CHs6533Profiledata::SetSystemSetStages(const HeadsetSystemValues& values) {
  // A "SystemSetStages" that is not an object is replaced; keys outside the table are kept.
  Json::Value& s = AsObject(WritableMember(m_entryA, "SystemSetStages"));
  for (size_t i = 0; i < values.size(); ++i) s[kSystemKeys[i]] = values[i];
  m_systemValues = values;
}

HeadsetSystemValues CHs6533Profiledata::GetSystemSetStages() {
  HeadsetSystemValues v{};
  const Json::Value& s = Member(m_entryA, "SystemSetStages");
  if (s.isObject()) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = Low32(IntMember(s, kSystemKeys[i]));
  }
  m_systemValues = v;
  return v;
}

int CHs6533Profiledata::PresetForEqType(int eqType) {
  if (eqType == kCustomEqType) return -1;
  if (eqType >= 1 && eqType <= 12) return eqType;
  return 1;
}

void CHs6533Profiledata::SetEqValues(int eqType, const std::vector<int>& values) {
  const int preset = PresetForEqType(eqType);
  if (preset < 0) return;
  WriteBands(m_entryA, "EQHzValueInfo", preset, values);
}

std::vector<int> CHs6533Profiledata::GetEqValues(int eqType) {
  const int preset = PresetForEqType(eqType);
  if (preset < 0) return {};
  m_bands = ReadBands(m_entryA, "EQHzValueInfo", preset);
  return m_bands;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::wstring>& names) {
  Json::Value list;  // null when there are no names
  for (const auto& name : names) {
    Json::Value item(Json::objectValue);
    item["Name"] = WideToUtf8(name);
    // append turns the null list into an array on the first name.
    list.append(item);
  }
  WritableMember(m_entryA, "CustomEQNameInfo") = std::move(list);
  m_names = names;
}

std::vector<std::wstring> CHs6533Profiledata::GetCustomEqNames() {
  const Json::Value& list = Member(m_entryA, "CustomEQNameInfo");
  // A non-array list gives no names; more than kMaxCustomEqPresets entries are cut, and a
  // non-string "Name" reads as empty text.
  const Json::ArrayIndex n = std::min<Json::ArrayIndex>(ArraySize(list), kMaxCustomEqPresets);
  m_names.assign(n, std::wstring());
  for (Json::ArrayIndex i = 0; i < n; ++i) m_names[i] = ToWide(Member(list[i], "Name"));
  return m_names;
}

void CHs6533Profiledata::SetCustomEqValues(int preset, const std::vector<int>& values) {
  if (preset < 0 || preset >= kMaxCustomEqPresets) return;
  WriteBands(m_entryA, "CustomEQHzValueInfo", preset, values);
}

std::vector<int> CHs6533Profiledata::GetCustomEqValues(int preset) {
  if (preset < 0 || preset >= kMaxCustomEqPresets) return {};
  m_bands = ReadBands(m_entryA, "CustomEQHzValueInfo", preset);
  return m_bands;
}

}  // namespace lumvey::profiles
