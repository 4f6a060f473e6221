/*
 * Checks the light and palette readers against small files written into a temporary folder. It
 * covers mode lists per table index, custom effect names and their step records, and the colour
 * palette with its factory fallback and its saves. Each test writes its JSON first and then reads
 * it back through the profile functions, so the cases show how malformed or missing fields are
 * taken.
 */
#include <gtest/gtest.h>

#include "profiles/basic_profile.h"
#include "profiles/color_palette.h"
#include "profiles/light_data.h"
#include "test_support.h"

using namespace profiles_test;

using LightDataTest = TempFolderTest;

TEST_F(LightDataTest, ModeListsOfOneIndex) {
  // Table 0 gives visible as true and as the numbers 0 and 1, and gives one value as text. The
  // entries at index 1 and 2 are null and a bare number, not lists.
  WriteText(Path(L"default_light.json"), R"({"DefaultLightName": [
      [{"LightName": "a", "visible": true, "value": 1}, {"LightName": "b", "visible": 0, "value": 7},
       {"LightName": "c", "visible": 1, "value": "9"}],
      null, 5],
      "AreaLightName": [[{"LightName": "all"}]]})");
  const LightModeLists kb = LoadDefaultLightLists(Path(L"default_light.json"), 0);
  EXPECT_EQ(kb.names, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(kb.visible, (std::vector<bool>{true, false, true}));
  // A value given as text is not converted, so "c" gets code 0.
  EXPECT_EQ(kb.codes, (std::vector<int>{1, 7, 0}));
  EXPECT_EQ(kb.areaNames, (std::vector<std::wstring>{L"all"}));
  // A null entry, a non-list, an index past the end and a negative index all give empty lists
  // rather than failing.
  for (int index : {1, 2, 3, -1}) EXPECT_TRUE(LoadDefaultLightLists(Path(L"default_light.json"), index).names.empty());
  EXPECT_EQ(ModeNumberForCode(kb.codes, 7), 1);
  // Code 7 sits at position 1, so its mode number is 1; an unknown code such as 42 comes back
  // unchanged.
  EXPECT_EQ(ModeNumberForCode(kb.codes, 42), 42);
}

TEST_F(LightDataTest, CustomEffectNamesAndSteps) {
  WriteText(Path(L"vemra_light.config"), R"({"LightInfo": [
      [{"LightName": "Fire", "Guid": "fire"}, {"LightName": "Escape", "Guid": "../fire"}],
      [{"LightName": "Mouse", "Guid": "m"}]]})");
  WriteText(Path(L"fire.light"), R"({"LEDEffectList": [
      {"LEDREGMode": 1, "red": 300, "Time": 1500, "Cyle": -1}, {"LEDSpeed": 2}, 4]})");
  EXPECT_EQ(LoadCustomLightNames(Path(L"vemra_light.config"), 1), (std::vector<std::wstring>{L"Mouse"}));
  CBasicProfiledata profile;
  EXPECT_TRUE(profile.GetCustomLightSteps().empty());  // no configuration loaded
  profile.SetLightConfigPath(Path(L"vemra_light.config"));
  profile.LoadLightConfig(Path(L"vemra_light.config"));
  auto steps = profile.GetCustomLightSteps();  // SelectItem 0 -> "fire"
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].LEDREGMode, 1);
  // Colour fields keep only the low byte, so 300 becomes 44, while Time and Cyle keep 1500 and -1.
  // The unary plus makes them print as numbers.
  EXPECT_EQ(steps[0].red, 300 & 0xFF);
  EXPECT_EQ(+steps[0].Time, 1500);
  EXPECT_EQ(+steps[0].Cyle, -1);
  EXPECT_EQ(steps[1].LEDSpeed, 2);
  // The bare 4 in the effect list still yields a step, with its fields left at zero.
  EXPECT_EQ(steps[2].LEDSpeed, 0);
  // A Guid that leaves the folder is not followed.
  LightInfoRecord r;
  r.SelectItem = 1;
  profile.SetLightInfo(r);
  EXPECT_TRUE(profile.GetCustomLightSteps().empty());
}

TEST_F(LightDataTest, PaletteFallsBackToTheFactoryCopyAndShowsSlotsByUserData) {
  WriteText(Path(L"factory.config"), R"({"coloroptioninfo": {
      "palletDialogcoloroption": [{"color": "FFFF0000"}, {"color": 5}, {}],
      "palletDialogcoloroption_selectitem": 2,
      "palletDialogcollectcoloroption": [{"color": "FF00FF00", "UserData": "1"},
                                         {"color": "FF00FF00", "UserData": "0"}, {"UserData": "1"}],
      "palletDialogcollectcoloroption_selectitem": 40}})");
  const std::wstring user = Path(L"color_option_info.config");
  const PaletteView view = LoadPalette(user, Path(L"factory.config"));
  EXPECT_EQ(LoadJsonValue(user), LoadJsonValue(Path(L"factory.config")));  // copied for the user
  EXPECT_EQ(view.presets[0], 0xFFFF0000u);
  EXPECT_FALSE(view.presets[1]);  // not text
  EXPECT_FALSE(view.presets[2]);
  EXPECT_EQ(view.presetSelect, 2);
  // Slots 0 and 1 store the same colour, but the slot with UserData "0" reads back as
  // kOpaqueWhite. Slot 2 has UserData "1" and no colour, and it comes back empty.
  ASSERT_TRUE(view.slots[0]);
  EXPECT_EQ(view.slots[0]->color, 0xFF00FF00u);
  EXPECT_EQ(view.slots[1]->color, kOpaqueWhite);
  EXPECT_FALSE(view.slots[2]);
  EXPECT_FALSE(view.slotSelect);  // out of range

  std::array<uint32_t, kPaletteSize> presets{};
  presets[0] = 0xFFFF0000u;
  // Saving presets writes all 20 entries and leaves the slot list and its UserData in place.
  ASSERT_TRUE(SavePalettePresets(user, presets, 3));
  const Json::Value saved = LoadJsonValue(user);
  EXPECT_EQ(saved["coloroptioninfo"]["palletDialogcoloroption"][0]["color"].asString(), "FFFF0000");
  EXPECT_EQ(saved["coloroptioninfo"]["palletDialogcoloroption"].size(), 20u);
  EXPECT_EQ(saved["coloroptioninfo"]["palletDialogcollectcoloroption"][0]["UserData"].asString(), "1");
  std::array<PaletteSlot, kPaletteSize> slots{};
  slots[4] = {0x80112233u, L"1"};
  ASSERT_TRUE(SavePaletteSlots(user, slots, 4));
  EXPECT_EQ(LoadPalette(user, L"").slots[4]->color, 0x80112233u);
}

TEST(PaletteColours, HexParsing) {
  EXPECT_EQ(ParseHexColor(L"FFFF0000"), 0xFFFF0000u);
  EXPECT_EQ(ParseHexColor(L"ff00ff00"), 0xFF00FF00u);
  // Parsing stops at the first character that is not hex and gives 0 for empty text. Ten F digits
  // still give 0xFFFFFFFF.
  EXPECT_EQ(ParseHexColor(L"12zz"), 0x12u);
  EXPECT_EQ(ParseHexColor(L""), 0u);
  EXPECT_EQ(ParseHexColor(L"FFFFFFFFFF"), 0xFFFFFFFFu);
}
