/*
 * Maps the keyboard's system words and custom colour groups onto the profile tree in m_entryA.
 * Each setter writes the tree and then the matching member cache. Each getter reads the tree,
 * refreshes the cache and returns the value. Colours go through the kColorFields table, one byte
 * per channel.
 */
#include "profiles/keyboard_profile.h"

#include <algorithm>

#include "profiles/json_access.h"
#include "profiles/json_fields.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

using C = CustomKeyColor;
// Each channel reads as the low byte of the stored number and is written back as an integer.
constexpr ByteField<C> kColorFields[] = {{"Red", &C::Red}, {"Green", &C::Green}, {"Blue", &C::Blue}, {"Alpha", &C::Alpha}};

void WriteColor(Json::Value& slot, const CustomKeyColor& c) { WriteByteFields<C>(c, kColorFields, slot); }

}  // namespace

// Each word splits into 16-bit halves, low half first: w0 = 0x01F40021 stores Repeat 33 and
// RepeatDelay 500.
void CKeyboardProfiledata::SetSystemStages(uint32_t w0, uint32_t w1, uint32_t w2) {
  Json::Value& s = WritableMember(m_entryA, "SystemStages");
  AsObject(s);
  s["Repeat"] = w0 & 0xFFFF;
  s["RepeatDelay"] = w0 >> 16;
  s["Key6Flag"] = w1 & 0xFFFF;
  s["PollingRate"] = w1 >> 16;
  s["WFlag"] = w2 & 0xFFFF;
  s["WinFlag"] = w2 >> 16;
  m_systemWords = {w0, w1, w2};
}

// Packs the halves in the order SetSystemStages split them; without a "SystemStages" object the
// words stay default-constructed.
SystemWords CKeyboardProfiledata::GetSystemStages() {
  SystemWords w;
  const Json::Value& s = Member(m_entryA, "SystemStages");
  if (s.isObject()) {
    w.w0 = PackHalves(Low16(IntMember(s, "RepeatDelay")), Low16(IntMember(s, "Repeat")));
    w.w1 = PackHalves(Low16(IntMember(s, "PollingRate")), Low16(IntMember(s, "Key6Flag")));
    w.w2 = PackHalves(Low16(IntMember(s, "WinFlag")), Low16(IntMember(s, "WFlag")));
  }
  m_systemWords = w;
  return w;
}

std::vector<CustomKeyColor> CKeyboardProfiledata::GetCustomLightColors(int group, int count) {
  std::vector<CustomKeyColor> out;
  if (group < 0 || group >= kMaxCustomColorGroups || count <= 0) return out;
  count = std::min(count, kMaxCustomColorsPerGroup);
  // Goes through the writable accessors and AsArray, as SetCustomLightColors does, so even a read
  // can add these members to the tree; the bounds above cap that growth.
  Json::Value& groups = WritableMember(WritableMember(m_entryA, "CustomLightMode"), "LightColorInfo");
  Json::Value& colors = WritableElement(groups, static_cast<Json::ArrayIndex>(group));
  AsArray(colors);
  out.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<Json::ArrayIndex>(i);
    const Json::Value& stored = Element(colors, index);
    // A missing or non-object entry is written back as a zero colour, and its slot in out stays as
    // resize left it.
    if (!stored.isObject()) {
      WriteColor(colors[index], CustomKeyColor{});
      continue;
    }
    ReadByteFields<C>(stored, kColorFields, out[static_cast<size_t>(i)]);
  }
  m_customColors = out;
  return out;
}

void CKeyboardProfiledata::SetCustomLightColors(int group, const std::vector<CustomKeyColor>& colors) {
  if (group < 0 || group >= kMaxCustomColorGroups) return;
  Json::Value& groups = WritableMember(WritableMember(m_entryA, "CustomLightMode"), "LightColorInfo");
  Json::Value& list = WritableElement(groups, static_cast<Json::ArrayIndex>(group));
  AsArray(list);
  // Only the first n slots are overwritten; entries already past n stay in the tree, while the
  // cache keeps just n.
  const size_t n = std::min<size_t>(colors.size(), kMaxCustomColorsPerGroup);
  for (size_t i = 0; i < n; ++i) WriteColor(list[static_cast<Json::ArrayIndex>(i)], colors[i]);
  m_customColors.assign(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(n));
}

void CKeyboardProfiledata::SetCustomLightGroup(int group) {
  WritableMember(WritableMember(m_entryA, "CustomLightMode"), "CustomLightModeGroupIndex") = group;
  m_customGroup = group;
}

int CKeyboardProfiledata::GetCustomLightGroup() {
  m_customGroup = Low32(IntMember(Member(m_entryA, "CustomLightMode"), "CustomLightModeGroupIndex"));
  return m_customGroup;
}

}  // namespace lumvey::profiles
