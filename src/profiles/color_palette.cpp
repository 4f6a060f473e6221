/*
 * Reads and writes the colour window's palette file through the type-checked JSON helpers.
 * LoadPalette falls back to the factory copy, then keeps each preset or user slot whose colour is
 * a string and parses it as 0xAARRGGBB. Each save re-reads the user's file, rewrites only its own
 * list and selection under "coloroptioninfo" and writes the whole tree back, so saving the presets
 * leaves the user slots as stored, and the other way round.
 */
#include "profiles/color_palette.h"

#include "platform/trace/trace.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

namespace lumvey::profiles {

using namespace json_access;

namespace {

constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetSelect = "palletDialogcoloroption_selectitem";
constexpr const char* kSlots = "palletDialogcollectcoloroption";
constexpr const char* kSlotSelect = "palletDialogcollectcoloroption_selectitem";

std::optional<int> SelectIndex(const Json::Value& info, const char* key) {
  const Json::Value& v = Member(info, key);
  if (!v.isNumeric()) return std::nullopt;
  const int64_t i = ToInt64(v);
  if (i < 0 || i >= kPaletteSize) return std::nullopt;
  return static_cast<int>(i);
}

}  // namespace

uint32_t ParseHexColor(std::wstring_view text) {
  uint32_t value = 0;
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  // The prefix is skipped only when at least two characters remain; a lone "0x" then reads no
  // digits and yields 0.
  if (text.size() - i >= 2 && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) i += 2;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    uint32_t digit;
    if (c >= L'0' && c <= L'9') {
      digit = static_cast<uint32_t>(c - L'0');
    } else if (c >= L'a' && c <= L'f') {
      digit = static_cast<uint32_t>(c - L'a' + 10);
    } else if (c >= L'A' && c <= L'F') {
      digit = static_cast<uint32_t>(c - L'A' + 10);
    } else {
      break;
    }
    // More than eight digits: the colour saturates as an unsigned conversion would.
    if (value > 0x0FFFFFFFu) return 0xFFFFFFFFu;
    value = (value << 4) | digit;
  }
  return value;
}

PaletteView LoadPalette(std::wstring_view userPath, std::wstring_view defaultPath) {
  Json::Value root = LoadJsonValue(userPath);
  if (root.isNull()) {
    root = LoadJsonValue(defaultPath);
    // The factory palette is shown either way; the user's copy is made at the next save.
    if (!root.isNull() && !SaveJsonValue(userPath, root)) {
      lumvey::trace::Write(L"palette not copied to " + std::wstring(userPath));
    }
  }
  PaletteView view;
  const Json::Value& info = Member(root, "coloroptioninfo");
  const Json::Value& presets = Member(info, kPresets);
  const Json::Value& slots = Member(info, kSlots);
  for (int i = 0; i < kPaletteSize; ++i) {
    const auto index = static_cast<Json::ArrayIndex>(i);
    const Json::Value& preset = Member(Element(presets, index), "color");
    if (preset.isString()) view.presets[index] = ParseHexColor(ToWide(preset));
    const Json::Value& slot = Element(slots, index);
    const Json::Value& color = Member(slot, "color");
    if (color.isString()) {
      // The slot is present whenever its colour is a string, but shows opaque white unless
      // UserData is exactly "1"; the stored UserData is carried either way.
      PaletteSlot shown{kOpaqueWhite, ToWide(Member(slot, "UserData"))};
      if (shown.userData == L"1") shown.color = ParseHexColor(ToWide(color));
      view.slots[index] = shown;
    }
  }
  view.presetSelect = SelectIndex(info, kPresetSelect);
  view.slotSelect = SelectIndex(info, kSlotSelect);
  return view;
}

bool SavePalettePresets(std::wstring_view userPath, const std::array<uint32_t, kPaletteSize>& colors,
                        int selected) {
  Json::Value root = LoadJsonValue(userPath);
  Json::Value& info = WritableMember(root, "coloroptioninfo");
  // WritableMember here replaces a "coloroptioninfo" of the wrong type with an object, which has
  // to happen before info is indexed directly below.
  Json::Value& list = AsArray(WritableMember(info, kPresets));
  for (int i = 0; i < kPaletteSize; ++i) {
    // Indexing list grows it to 20 entries; an entry that is not an object is replaced, while
    // other members of stored preset objects are kept.
    WritableMember(list[static_cast<Json::ArrayIndex>(i)], "color") = WideToUtf8(ToHex8(colors[static_cast<size_t>(i)]));
  }
  info[kPresetSelect] = selected;
  return SaveJsonValue(userPath, root);
}

bool SavePaletteSlots(std::wstring_view userPath, const std::array<PaletteSlot, kPaletteSize>& slots,
                      int selected) {
  Json::Value root = LoadJsonValue(userPath);
  Json::Value& info = WritableMember(root, "coloroptioninfo");
  Json::Value& list = AsArray(WritableMember(info, kSlots));
  for (int i = 0; i < kPaletteSize; ++i) {
    Json::Value& slot = AsObject(list[static_cast<Json::ArrayIndex>(i)]);
    slot["color"] = WideToUtf8(ToHex8(slots[static_cast<size_t>(i)].color));
    slot["UserData"] = WideToUtf8(slots[static_cast<size_t>(i)].userData);
  }
  info[kSlotSelect] = selected;
  return SaveJsonValue(userPath, root);
}

}  // namespace lumvey::profiles
