/*
 * Tests how the profile objects read and write one "Device" entry of a JSON profile file, with a
 * fresh temporary folder for each test. Each test writes a file and loads it through
 * SetProfilePath and LoadProfile, or through LoadSecondProfile. It then checks the typed getters,
 * and after setters and Save it checks the JSON on disk or in Entry(). The cases cover copying
 * from a fallback file and moving an unparsable file aside. They also cover cutting stored numbers
 * to their field widths, tolerating wrong JSON types, and which parts of the tree a save replaces
 * whole and which it edits member by member.
 */
#include <gtest/gtest.h>

#include "profiles/hs6533_profile.h"
#include "profiles/keyboard_profile.h"
#include "profiles/mouse_profile.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

class ProfileObjectTest : public TempFolderTest {
 protected:
  // Writes {"Device": [entry]} (plus extra root keys) and loads it into profile.
  void LoadEntry(CBasicProfiledata& profile, const std::string& entryJson, const std::string& extraRoot = "") {
    WriteText(Path(L"p.Json"), "{" + extraRoot + "\"Device\": [" + entryJson + "]}");
    profile.SetProfilePath(Path(L"p.Json"));
    profile.LoadProfile(Path(L"p.Json"));
  }
};

}  // namespace

// p.Json has root keys but no Device list, so the entry comes from default.Json. The test expects
// that entry written back into p.Json, with the existing profilename kept beside it.
TEST_F(ProfileObjectTest, MissingEntryComesFromFallbackAndIsWrittenBack) {
  WriteText(Path(L"default.Json"), R"({"Device": [{"LightInfo": {"SelectItem": 5}}]})");
  WriteText(Path(L"p.Json"), R"({"profilename": "Game", "profileUUID": "x"})");
  CBasicProfiledata profile;
  profile.SetFallbackProfilePath(Path(L"default.Json"));
  profile.LoadProfile(Path(L"p.Json"));
  EXPECT_EQ(profile.GetLightInfo().SelectItem, 5);
  const Json::Value root = LoadJsonValue(Path(L"p.Json"));
  EXPECT_EQ(root["Device"][0]["LightInfo"]["SelectItem"].asInt(), 5);
  EXPECT_EQ(root["profilename"].asString(), "Game");
}

// The cut-off text cannot parse. The test expects its exact bytes copied to p.Json.unreadable, and
// p.Json rewritten with a parsable entry taken from the fallback.
TEST_F(ProfileObjectTest, UnparsableProfileIsKeptAsideBeforeTheRewrite) {
  WriteText(Path(L"default.Json"), R"({"Device": [{"LightInfo": {"SelectItem": 5}}]})");
  WriteText(Path(L"p.Json"), "{ \"Device\": [ {\"LightInfo\": ");
  CBasicProfiledata profile;
  profile.SetFallbackProfilePath(Path(L"default.Json"));
  profile.LoadProfile(Path(L"p.Json"));
  EXPECT_EQ(ReadText(Path(L"p.Json.unreadable")), "{ \"Device\": [ {\"LightInfo\": ");
  EXPECT_TRUE(LoadJsonValue(Path(L"p.Json"))["Device"][0].isObject());
}

TEST_F(ProfileObjectTest, WithoutAnyFileGettersGiveZerosAndSaveCreatesTheFile) {
  CBasicProfiledata profile;
  profile.SetFallbackProfilePath(Path(L"none.Json"));
  profile.SetProfilePath(Path(L"p.Json"));
  // With neither file present, LoadProfile returns a null Json::Value and creates nothing. The
  // getters give zeros, and the first Save creates p.Json from the values set since.
  EXPECT_TRUE(profile.LoadProfile(Path(L"p.Json")).isNull());
  EXPECT_FALSE(Exists(Path(L"p.Json")));
  EXPECT_EQ(profile.GetLightInfo().Light, 0);
  EXPECT_TRUE(profile.GetKeyList().empty());
  LightInfoRecord r;
  r.Light = 3;
  profile.SetLightInfo(r);
  ASSERT_TRUE(profile.Save());
  EXPECT_EQ(LoadJsonValue(Path(L"p.Json"))["Device"][0]["LightInfo"]["Light"].asInt(), 3);
}

TEST_F(ProfileObjectTest, ValuesAreConvertedAndCutToTheirFieldWidths) {
  CMouseProfiledata profile;
  LoadEntry(profile, R"({
      "LightInfo": {"SelectItem": 300, "MultiColor": 2, "Red": -1, "Green": 7.9, "Blue": true},
      "SystemStages": {"DoubleClickTime": 65537, "MouseSpeed": 3},
      "ReportStages": {"StageActive": 2}})");
  const LightInfoRecord r = profile.GetLightInfo();
  EXPECT_EQ(r.SelectItem, 44);  // low byte of 300
  EXPECT_EQ(r.MultiColor, 1);
  EXPECT_EQ(r.Red, 255);
  EXPECT_EQ(r.Green, 7);
  EXPECT_EQ(r.Blue, 1);
  const SystemWords w = profile.GetSystemStages();
  EXPECT_EQ(w.w0, (3u << 16) | 1u);  // 65537 keeps its low 16 bits
  EXPECT_EQ(w.w2, 2u << 16);
}

// Whatever shape a file has, reading it gives zeros or empty lists, never an exception.
TEST_F(ProfileObjectTest, WrongJsonTypesReadAsMissing) {
  // Each entry puts wrong-typed values under the keys the getters read: a string or number where
  // an object is read, an object where a list is read, and scalars inside lists. In the last two
  // entries the Device element itself is a number or an array, not an object.
  const char* entries[] = {
      R"({"LightInfo": "bright", "AudioLightInfo": [1,2], "LightList": {"a": 1}, "KeyList": 5})",
      R"({"LightInfo": {"Light": "4", "Red": {}}, "KeyList": [7, "x", null, {"Assignment": "1"}]})",
      R"({"DPIStages": {"StageDPIs": [1, {"StageDPIX": []}]}, "CorrectInfo": [3, {"CorrectName": 5}]})",
      R"({"SystemSetStages": 3, "EQHzValueInfo": [[1], "x", {"value": 1}], "CustomEQNameInfo": [1]})",
      R"({"CustomLightMode": {"LightColorInfo": [7, [1, {"Red": "x"}]], "CustomLightModeGroupIndex": "2"}})",
      R"(17)",
      R"([[[]]])",
  };
  for (const char* e : entries) {
    SCOPED_TRACE(e);
    CMouseProfiledata mouse;
    LoadEntry(mouse, e);
    EXPECT_EQ(mouse.GetLightInfo().Light, 0);
    EXPECT_EQ(mouse.GetLightInfo().Red, 0);
    // These results are discarded; the test only checks that no exception escapes.
    mouse.GetAudioLightInfo();
    mouse.GetLightList();
    for (const auto& k : mouse.GetKeyList()) EXPECT_EQ(k.Type, 0);
    for (const auto& s : mouse.GetDpiStages()) EXPECT_EQ(+s.StageDPIX, 0);
    for (const auto& c : mouse.GetCorrectInfo()) EXPECT_EQ(c.CorrectName, L"");
    mouse.GetSystemStages();
    CHs6533Profiledata hd;
    LoadEntry(hd, e);
    hd.GetSystemSetStages();
    // Types 0 to 14 include 13, which HeadsetEqualiserPresetMapping shows reads as an empty list.
    for (int t = 0; t <= 14; ++t) hd.GetEqValues(t);
    hd.GetCustomEqNames();
    hd.GetCustomEqValues(1);
    CKeyboardProfiledata kb;
    LoadEntry(kb, e);
    EXPECT_EQ(kb.GetCustomLightGroup(), 0);
    for (const auto& c : kb.GetCustomLightColors(1, 3)) EXPECT_EQ(c.Red, 0);
    // And writing into such a tree replaces the wrong nodes instead of throwing.
    kb.SetSystemStages(1, 2, 3);
    kb.SetCustomLightColors(0, {{1, 2, 3, 4}});
    kb.SetKeyList({KeyAssignmentRecord{}});
    EXPECT_TRUE(kb.Save());
  }
}

// A null LightList element reads with Valid 0, and LEDDirection 5 reads as 1.
TEST_F(ProfileObjectTest, LightAndKeyListsReadAsStored) {
  CBasicProfiledata profile;
  LoadEntry(profile, R"({
      "LightList": [null, {"LEDREGMode": 2, "LEDDirection": 5, "red": 9}],
      "KeyList": [{"Assignment": 2098176, "DefaultAssignment": 2097156}, {"Assignment": 7352321}]})");
  const auto lights = profile.GetLightList();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0].Valid, 0);
  EXPECT_EQ(lights[1].Valid, 1);
  EXPECT_EQ(lights[1].LEDREGMode, 2);
  EXPECT_EQ(lights[1].LEDDirection, 1);
  EXPECT_EQ(lights[1].red, 9);
  const auto keys = profile.GetKeyList();
  ASSERT_EQ(keys.size(), 2u);
  // Assignment packs three bytes, Type high and Code2 low: 2098176 = 0x200400 gives Type 0x20,
  // Code1 0x04 and Code2 0x00. DefaultAssignment 2097156 = 0x200004 gives DefaultCode2 0x04.
  EXPECT_EQ(keys[0].Type, 0x20);
  EXPECT_EQ(keys[0].Code1, 0x04);
  EXPECT_EQ(keys[0].Code2, 0x00);
  EXPECT_EQ(keys[0].DefaultCode2, 0x04);
  EXPECT_EQ(+keys[1].KeyPosition, 1);
  // 7352321 = 0x703001, so Type is 0x70 and Code1 is 0x30.
  EXPECT_EQ(keys[1].Type, 0x70);
  EXPECT_EQ(keys[1].Code1, 0x30);
  EXPECT_EQ(keys[1].DefaultType, 0);  // only "Assignment" stored
}

// Outside Device, root keys such as profilename and Custom must survive the save, and so must
// unknown entry members such as Other.
TEST_F(ProfileObjectTest, SavesReplaceOnlyWhatTheRulesSay) {
  CBasicProfiledata profile;
  LoadEntry(profile, R"({"LightInfo": {"Light": 1, "Extra": 9}, "Other": "kept",
                         "KeyList": [{"Assignment": 1, "DefaultAssignment": 2, "Note": "n"}]})",
            R"("profilename": "Mine", "Custom": [1,2], )");
  LightInfoRecord r = profile.GetLightInfo();
  r.Light = 4;
  // SetLightInfo writes a new LightInfo object, which is why Extra disappears on disk.
  profile.SetLightInfo(r);
  auto keys = profile.GetKeyList();
  keys[0].Type = 0x20;
  keys[0].DefaultType = 0x99;  // never written
  // The KeyList element is edited in place. Assignment 1 read as Type 0, Code1 0, Code2 1, so
  // setting Type to 0x20 writes 0x200001. DefaultAssignment keeps 2 and Note stays.
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.Save());
  const Json::Value root = LoadJsonValue(Path(L"p.Json"));
  const Json::Value& e = root["Device"][0];
  EXPECT_EQ(root["profilename"].asString(), "Mine");
  EXPECT_EQ(root["Custom"].size(), 2u);
  EXPECT_EQ(e["Other"].asString(), "kept");
  EXPECT_EQ(e["LightInfo"]["Light"].asInt(), 4);
  EXPECT_FALSE(e["LightInfo"].isMember("Extra"));  // the light object is replaced whole
  EXPECT_EQ(e["KeyList"][0]["Assignment"].asInt(), 0x200001);
  EXPECT_EQ(e["KeyList"][0]["DefaultAssignment"].asInt(), 2);
  EXPECT_EQ(e["KeyList"][0]["Note"].asString(), "n");
}

// The second profile needs no SetProfilePath, because SaveSecondTo is given its file. Assignment 1
// with Code2 set to 5 is written as 5, and profilename B survives.
TEST_F(ProfileObjectTest, SecondEntryEditsAndSavesAnotherFile) {
  WriteText(Path(L"other.Json"), R"({"Device": [{"KeyList": [{"Assignment": 1}]}], "profilename": "B"})");
  CBasicProfiledata profile;
  profile.LoadSecondProfile(Path(L"other.Json"));
  auto keys = profile.GetSecondKeyList();
  keys[0].Code2 = 5;
  profile.SetSecondKeyList(keys);
  ASSERT_TRUE(profile.SaveSecondTo(Path(L"other.Json")));
  const Json::Value root = LoadJsonValue(Path(L"other.Json"));
  EXPECT_EQ(root["Device"][0]["KeyList"][0]["Assignment"].asInt(), 5);
  EXPECT_EQ(root["profilename"].asString(), "B");
}

TEST_F(ProfileObjectTest, KeyboardSystemWordsAndCustomColours) {
  CKeyboardProfiledata kb;
  LoadEntry(kb, R"({"SystemStages": {"Repeat": 1, "RepeatDelay": 2, "Key6Flag": 3, "PollingRate": 4,
                    "WFlag": 5, "WinFlag": 6, "Other": 1},
                    "CustomLightMode": {"LightColorInfo": [[{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4}, null]]}})");
  // Each keyboard word holds two 16-bit fields, the first named key in the low half. Repeat 1 with
  // RepeatDelay 2 gives 0x00020001, Key6Flag with PollingRate gives w1, and WFlag with WinFlag
  // gives w2.
  const SystemWords w = kb.GetSystemStages();
  EXPECT_EQ(w.w0, 0x00020001u);
  EXPECT_EQ(w.w1, 0x00040003u);
  EXPECT_EQ(w.w2, 0x00060005u);
  // 0x00070008 writes Repeat 8 and RepeatDelay 7 into the existing object, so the unknown Other
  // key stays.
  kb.SetSystemStages(0x00070008, 0, 0);
  EXPECT_EQ(kb.Entry()["SystemStages"]["Other"].asInt(), 1);  // member-wise write
  EXPECT_EQ(kb.Entry()["SystemStages"]["RepeatDelay"].asInt(), 7);

  // GetCustomLightColors(group, count) pads the group to count entries and writes the padding into
  // the tree as zero colours. A null element reads as zero.
  const auto g0 = kb.GetCustomLightColors(0, 3);
  ASSERT_EQ(g0.size(), 3u);
  EXPECT_EQ(g0[0].Alpha, 4);
  EXPECT_EQ(g0[1].Red, 0);
  // Missing colours were written into the tree as zeros.
  EXPECT_EQ(kb.Entry()["CustomLightMode"]["LightColorInfo"][0][2]["Alpha"].asInt(), 0);
  // Group 2 is beyond the one stored group and is created with all 126 entries. A negative group
  // gives an empty list and creates nothing.
  EXPECT_EQ(kb.GetCustomLightColors(2, 126).size(), 126u);
  EXPECT_EQ(kb.Entry()["CustomLightMode"]["LightColorInfo"][2].size(), 126u);
  kb.SetCustomLightColors(0, {{9, 9, 9, 9}});
  EXPECT_EQ(kb.GetCustomLightColors(0, 1)[0].Green, 9);
  EXPECT_TRUE(kb.GetCustomLightColors(-1, 3).empty());
  kb.SetCustomLightGroup(3);
  EXPECT_EQ(kb.GetCustomLightGroup(), 3);
}

TEST_F(ProfileObjectTest, MouseStageListMergesAndWritesMemberWise) {
  CMouseProfiledata mouse;
  LoadEntry(mouse, R"({"DPIStages": {"StageActive": 2, "StageDPIs": [
      {"StageDPIX": 4, "StageDPIY": 70000, "StageColorR": 1, "Note": "a"},
      {"StageDPIX": 8}, {"StageDPIX": 16}]}})");
  auto stages = mouse.GetDpiStages();
  ASSERT_EQ(stages.size(), 3u);
  // StageDPIY keeps its low 16 bits: 70000 & 0xFFFF = 4464.
  EXPECT_EQ(+stages[0].StageDPIY, 70000 & 0xFFFF);
  EXPECT_EQ(mouse.GetActiveStage(), 2);
  // Writing two stages leaves the third in the file.
  mouse.SetDpiStages({DpiStageRecord{1, 0, 5, 5, 0, 0, 0}, DpiStageRecord{1, 0, 6, 6, 0, 0, 0}});
  const Json::Value& list = mouse.Entry()["DPIStages"]["StageDPIs"];
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["Note"].asString(), "a");
  EXPECT_EQ(list[1]["StageDPIX"].asInt(), 6);
  EXPECT_EQ(list[2]["StageDPIX"].asInt(), 16);
  // A file with fewer stages than held keeps the held ones beyond it.
  CMouseProfiledata other;
  LoadEntry(other, R"({"DPIStages": {"StageDPIs": [{"StageDPIX": 1}, {"StageDPIX": 2}, {"StageDPIX": 3}]}})");
  other.GetDpiStages();
  LoadEntry(other, R"({"DPIStages": {"StageDPIs": [{"StageDPIX": 9}]}})");
  const auto merged = other.GetDpiStages();
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(+merged[0].StageDPIX, 9);
  EXPECT_EQ(+merged[2].StageDPIX, 3);
  // The mouse's third word carries StageActive in its high half. 0x00060005 writes 6, just as
  // StageActive 2 was read as 2 << 16 earlier.
  mouse.SetSystemStages(0x00020001, 0x00040003, 0x00060005);
  EXPECT_EQ(mouse.Entry()["ReportStages"]["StageActive"].asInt(), 6);
  EXPECT_EQ(mouse.GetSystemStages().w1, 0x00040003u);
}

TEST_F(ProfileObjectTest, HeadsetEqualiserPresetMapping) {
  CHs6533Profiledata hd;
  LoadEntry(hd, R"({"EQHzValueInfo": [null, [{"value": 1}, {"value": 2}], null, [{"value": 3}]]})");
  struct Case {
    int eqType;
    int firstBand;
  } cases[] = {{0, 1}, {1, 1}, {14, 1}, {-5, 1}, {3, 3}};
  for (const auto& c : cases) {
    const auto bands = hd.GetEqValues(c.eqType);
    ASSERT_EQ(bands.size(), 10u) << c.eqType;
    EXPECT_EQ(bands[0], c.firstBand) << c.eqType;
  }
  // Type 13 reads as empty, and a write to it changes nothing, so the list keeps its four
  // elements.
  EXPECT_TRUE(hd.GetEqValues(13).empty());
  hd.SetEqValues(13, std::vector<int>(10, 5));
  EXPECT_EQ(hd.Entry()["EQHzValueInfo"].size(), 4u);  // 13 wrote nothing
  // A null preset is written as ten zero bands when read.
  EXPECT_EQ(hd.GetEqValues(2), std::vector<int>(10, 0));
  EXPECT_EQ(hd.Entry()["EQHzValueInfo"][2].size(), 10u);
  // Type 12 lies beyond the stored list; the write followed by a read still returns the ten
  // values.
  hd.SetEqValues(12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(hd.GetEqValues(12)[9], 10);
  hd.SetCustomEqValues(0, std::vector<int>(10, -3));
  EXPECT_EQ(hd.GetCustomEqValues(0)[4], -3);
  hd.SetCustomEqNames({L"Mine", L"低音"});
  EXPECT_EQ(hd.GetCustomEqNames(), (std::vector<std::wstring>{L"Mine", L"低音"}));
  // An empty name list leaves CustomEQNameInfo null rather than an empty array.
  hd.SetCustomEqNames({});
  EXPECT_TRUE(hd.Entry()["CustomEQNameInfo"].isNull());
  // The eighth value is stored under MicMoniterValue.
  hd.SetSystemSetStages({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(hd.GetSystemSetStages()[7], 8);
  EXPECT_EQ(hd.Entry()["SystemSetStages"]["MicMoniterValue"].asInt(), 8);
}
