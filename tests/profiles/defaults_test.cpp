// The shipped defaults load into the profile objects and give the records the devices
// expect.
#include <gtest/gtest.h>

#include <set>

#include "profiles/color_palette.h"
#include "profiles/hs6533_profile.h"
#include "profiles/keyboard_profile.h"
#include "profiles/light_data.h"
#include "profiles/macro_event.h"
#include "profiles/mouse_profile.h"
#include "profiles/shoot_data.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

// Loads the shipped file named after the model from the source defaults folder and fails unless
// the profile parses it as an object. Comparing the file's text before and after the load catches
// any write back into the shipped folder.
template <typename Profile>
void LoadDefault(Profile& p, const wchar_t* model) {
  const std::wstring path = SourceDefaults() + model + L".Json";
  // Loading reads the file only; nothing may be written into the shipped folder.
  const std::string before = ReadText(path);
  ASSERT_TRUE(p.LoadProfile(path).isObject()) << WideToUtf8(model);
  ASSERT_EQ(ReadText(path), before);
}

// Folds a record's current type and its two codes into one number, so each key can be checked
// against a single expected value.
uint32_t Packed(const KeyAssignmentRecord& k) { return PackAssignment(k.Type, k.Code1, k.Code2); }

}  // namespace

TEST(ShippedDefaults, KeyboardCarriesTheFactoryKeyTable) {
  CKeyboardProfiledata kb;
  LoadDefault(kb, L"keyboard");
  const auto keys = kb.GetKeyList();
  // Each spot pairs a key position with a packed value. The value must match both the current
  // assignment and the stored factory default, since a freshly loaded default profile has nothing
  // reassigned.
  ASSERT_EQ(keys.size(), 170u);
  const struct {
    int position;
    uint32_t packed;
  } spots[] = {{0, 0x200029},  {12, 0x200045}, {16, 0xA01B00}, {17, 0xA02400}, {18, 0x200000}, {21, 0x200035},
               {44, 0x20001A}, {62, 0x200032}, {75, 0x200028}, {84, 0x200200}, {96, 0x200052}, {104, 0x200000},
               {105, 0x200100}, {110, 0xA00100}, {118, 0x200058}, {120, 0xD0A201}, {124, 0xD0A205}, {125, 0x208000},
               {126, 0x200000}, {169, 0x200000}};
  for (const auto& s : spots) {
    EXPECT_EQ(Packed(keys[s.position]), s.packed) << s.position;
    EXPECT_EQ(PackAssignment(keys[s.position].DefaultType, keys[s.position].DefaultCode1,
                             keys[s.position].DefaultCode2),
              s.packed)
        << s.position;
  }
  // Every used position has its own factory function, so the device's layout table can
  // be matched against it.
  std::set<uint32_t> distinct;
  // Only positions 0 to 125 are checked. Positions that pack to 0x200000 are skipped and may
  // repeat, and positions 126 to 169 fall outside the check.
  for (int p = 0; p < 126; ++p) {
    if (Packed(keys[p]) != 0x200000) {
      EXPECT_TRUE(distinct.insert(Packed(keys[p])).second) << p;
    }
  }
  EXPECT_EQ(distinct.size(), 122u);  // 126 positions, four of them empty
  EXPECT_EQ(kb.GetLightInfo().SelectItem, 1);
  EXPECT_EQ(kb.GetLightInfo().Light, 4);
  EXPECT_NE(kb.GetSystemStages().w0, 0u);
  EXPECT_EQ(kb.GetCustomLightGroup(), 0);
  EXPECT_EQ(kb.GetCustomLightColors(1, 126)[44].Red, 255);
}

TEST(ShippedDefaults, MousePadAndHeadsetEntries) {
  CMouseProfiledata mouse;
  LoadDefault(mouse, L"mouse");
  const auto buttons = mouse.GetKeyList();
  ASSERT_EQ(buttons.size(), 11u);
  EXPECT_EQ(Packed(buttons[0]), 0x100100u);  // left button
  EXPECT_EQ(mouse.GetDpiStages().size(), 5u);
  EXPECT_EQ(mouse.GetActiveStage(), 1);
  EXPECT_EQ(mouse.GetCorrectInfo().size(), 3u);
  // Only the low 16 bits of w0 are compared; the upper half is not checked here.
  EXPECT_EQ(mouse.GetSystemStages().w0 & 0xFFFF, 500u);

  CBasicProfiledata pad;
  LoadDefault(pad, L"MousePad");
  EXPECT_EQ(pad.GetLightInfo().Light, 4);

  CHs6533Profiledata hd;
  LoadDefault(hd, L"HD");
  EXPECT_EQ(hd.GetSystemSetStages()[2], 1);  // EqType
  // Presets 1 to 12 are read from the raw entry rather than through GetEqValues, so the count of
  // ten checks what the file itself stores.
  for (int preset = 1; preset <= 12; ++preset) {
    const Json::Value& stored = hd.Entry()["EQHzValueInfo"][preset];
    EXPECT_EQ(stored.size(), 10u) << preset;
  }
  EXPECT_EQ(hd.GetEqValues(6)[0], 6);  // bass boost
}

TEST(ShippedDefaults, LightModesMatchTheDevicesModeNumbers) {
  const std::wstring path = SourceDefaults() + L"default_light.json";
  const struct {
    int index;
    size_t modes;
  } tables[] = {{kKeyboardLightTable, 31}, {kMouseLightTable, 10}, {kMousePadLightTable, 9}, {kHeadsetLightTable, 9}};
  for (const auto& t : tables) {
    // For every table, each mode's device number must equal its position in the list, and each
    // name must start with light_mode_. Visible must hold one flag per name.
    const LightModeLists lists = LoadDefaultLightLists(path, t.index);
    ASSERT_EQ(lists.names.size(), t.modes) << t.index;
    ASSERT_EQ(lists.visible.size(), t.modes);
    EXPECT_FALSE(lists.areaNames.empty());
    for (size_t i = 0; i < t.modes; ++i) {
      EXPECT_EQ(lists.codes[i], static_cast<int>(i));
      EXPECT_EQ(lists.names[i].rfind(L"light_mode_", 0), 0u);
    }
  }
  const LightModeLists kb = LoadDefaultLightLists(path, kKeyboardLightTable);
  EXPECT_FALSE(kb.visible[0]);
  EXPECT_TRUE(kb.visible[29]);
  EXPECT_EQ(kb.names[28], L"light_mode_off");
}

TEST(ShippedDefaults, PaletteShootAudioAndLanguageFiles) {
  // The factory path is left empty, so only the shipped file itself is read.
  const PaletteView palette = LoadPalette(SourceDefaults() + L"color_option_info.config", L"");
  for (const auto& p : palette.presets) EXPECT_TRUE(p);
  EXPECT_EQ(*palette.presets[0], 0xFFFF0000u);
  // Each of the kShootGunCount shoot files must hold 180 events, all of which ParseMacroEvents
  // accepts. Its first bullet entry needs a delay above zero.
  for (int g = 0; g < kShootGunCount; ++g) {
    const Json::Value root = LoadJsonValue(SourceDefaults() + ShootFileName(g));
    ASSERT_EQ(root["Events"].size(), 180u) << g;
    EXPECT_EQ(ParseMacroEvents(root, true).size(), 180u);
    EXPECT_GT(ReadBulletEvents(root, 0).delay, 0);
  }
  const Json::Value audio = LoadJsonValue(SourceDefaults() + L"AudioFile.json");
  for (const char* key : {"nAudioStyle", "nStyleName1", "nStyleName4", "nStyleR0", "nStyleB3"}) {
    EXPECT_TRUE(audio["AudioLightInfo"].isMember(key)) << key;
  }
  const Json::Value language = LoadJsonValue(SourceDefaults() + L"Language.config");
  ASSERT_EQ(language["Language"].size(), 2u);
  // Each language entry needs an integer ID and a file name given as text.
  for (const auto& entry : language["Language"]) {
    EXPECT_TRUE(entry["Language_ID"].isInt());
    EXPECT_TRUE(entry["Language_file"].isString());
  }
}
