/*
 * Exercises CProfileList on one keyboard folder whose default profile sets Light to 4, checking
 * what each action leaves in ProfileList.ini, in the per-profile files and in the in-memory items
 * and selection. The fixture initialises the list before every test, so each test starts from a
 * single profile1 built from that default. The tests rely on the list file's "profilelist" entries
 * carrying name and identifier, on "profileselect" holding the stored selection, and on each
 * profile living in its own file. A last test checks which tabs each device type hides or shows.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "profiles/profile_list.h"
#include "test_support.h"

using namespace profiles_test;

constexpr ProfileStatus kDone = ProfileStatus::kDone;

namespace {

class ProfileListTest : public TempFolderTest {
 protected:
  // The ASSERT stops the test if the list cannot be created, so no test body runs against a
  // half-made folder.
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteText(Path(L"default.Json"), R"({"Device": [{"LightInfo": {"Light": 4}}]})");
    list_.SetDeviceType(1);
    list_.SetPaths(Folder(), Path(L"default.Json"));
    ASSERT_EQ(list_.InitProfileList(), kDone);
  }
  Json::Value ListFile() const { return LoadJsonValue(Path(L"ProfileList.ini")); }
  std::vector<std::wstring> Names() const { return list_.Items(); }
  CProfileList list_;
};

}  // namespace

// The identifier must match four digits followed by five underscore-led two-digit groups and an
// underscore-led three-digit group. The profile file holds the same name and identifier plus the
// default's Device content.
TEST_F(ProfileListTest, FirstStartMakesProfile1FromTheDefault) {
  const Json::Value file = ListFile();
  ASSERT_EQ(file["profilelist"].size(), 1u);
  const Json::Value& e = file["profilelist"][0];
  EXPECT_EQ(e["profilename"].asString(), "profile1");
  EXPECT_EQ(e["profileislink"].asInt(), 0);
  EXPECT_EQ(e["profilelinkmame"].asString(), "");
  EXPECT_EQ(file["profileselect"].asInt(), 0);
  const std::string id = e["profileUUID"].asString();
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(\d{4}(_\d{2}){5}_\d{3})")));
  EXPECT_EQ(list_.GetCurrentProfileId(), Utf8ToWide(id));
  const Json::Value profile = LoadJsonValue(list_.GetProfilePathAt(0));
  EXPECT_EQ(profile["profilename"].asString(), "profile1");
  EXPECT_EQ(profile["profileUUID"].asString(), id);
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  EXPECT_EQ(list_.GetNameEditText(), L"profile1");
}

// After profile2 is renamed Profile2, the next new profile is profile3, because names are compared
// without regard to letter case. The list file's profileselect moves to the new entry (2), while
// the in-memory selection stays at 0. Once 50 items exist, new is refused, but a copy still makes
// a 51st.
TEST_F(ProfileListTest, NewProfileTakesTheFirstFreeNumberAndStopsAtFifty) {
  ASSERT_EQ(list_.NewProfile(), kDone);
  ASSERT_EQ(list_.SelectProfile(1), kDone);
  ASSERT_EQ(list_.RenameProfile(L"Profile2"), kDone);
  ASSERT_EQ(list_.SelectProfile(0), kDone);
  ASSERT_EQ(list_.NewProfile(), kDone);
  EXPECT_EQ(Names().back(), L"profile3");
  EXPECT_EQ(ListFile()["profileselect"].asInt(), 2);
  EXPECT_EQ(list_.GetCurrentSelection(), 0);  // the new item is not selected
  EXPECT_EQ(LoadJsonValue(list_.GetProfilePathAt(2))["profilename"].asString(), "profile3");
  while (list_.Items().size() < 50) ASSERT_EQ(list_.NewProfile(), kDone);
  EXPECT_EQ(list_.NewProfile(), ProfileStatus::kLimitReached);
  // Copy and import are not limited.
  EXPECT_EQ(list_.CopyProfile(), kDone);
  EXPECT_EQ(list_.GetProfileCount(), 51);
}

// Deleting index 0 keeps the selection at 0. The next new profile reuses the freed name profile1
// and is appended at index 2. Deleting that entry selects its predecessor 1, both in memory and in
// the file.
TEST_F(ProfileListTest, DeleteSelectsTheNeighbourAndRemovesTheFile) {
  ASSERT_EQ(list_.NewProfile(), kDone);
  ASSERT_EQ(list_.NewProfile(), kDone);
  const std::wstring first = list_.GetProfilePathAt(0);
  ASSERT_EQ(list_.SelectProfile(0), kDone);
  ASSERT_EQ(list_.DeleteProfile(), kDone);
  EXPECT_EQ(list_.GetCurrentSelection(), 0);
  EXPECT_FALSE(Exists(first));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"profile2", L"profile3"}));
  ASSERT_EQ(list_.NewProfile(), kDone);  // profile1 again
  ASSERT_EQ(list_.SelectProfile(2), kDone);
  const std::wstring third = list_.GetProfilePathAt(2);
  ASSERT_EQ(list_.DeleteProfile(), kDone);
  EXPECT_EQ(list_.GetCurrentSelection(), 1);
  EXPECT_EQ(ListFile()["profileselect"].asInt(), 1);
  // Shows that each profile file is named after its identifier plus ".Json", directly inside the
  // list folder.
  EXPECT_EQ(list_.GetCurrentProfileId() + L".Json", list_.GetProfilePathAt(1).substr(Folder().size()));
  EXPECT_FALSE(Exists(third));
  ASSERT_EQ(list_.DeleteProfile(), kDone);
  // With one profile left, delete reports kLastProfile and removes nothing.
  EXPECT_EQ(list_.DeleteProfile(), ProfileStatus::kLastProfile);  // the last one stays
  EXPECT_EQ(list_.GetProfileCount(), 1);
}

// Profile2 exists at index 1, so any case of it is taken for index 0, while index 0 may take its
// own name in another case. A non-Latin name is written unchanged to both the list and the profile
// file, and the name edit text follows it.
TEST_F(ProfileListTest, RenameRules) {
  ASSERT_EQ(list_.NewProfile(), kDone);
  ASSERT_EQ(list_.SelectProfile(0), kDone);
  EXPECT_EQ(list_.RenameProfile(L"PROFILE2"), ProfileStatus::kNameTaken);
  EXPECT_EQ(list_.RenameProfile(L"  \t"), ProfileStatus::kNameBlank);
  EXPECT_EQ(list_.RenameProfile(L"Profile1"), kDone);  // its own name in another case
  EXPECT_EQ(list_.RenameProfile(L"竞技"), kDone);
  EXPECT_EQ(ListFile()["profilelist"][0]["profilename"].asString(), "竞技");
  EXPECT_EQ(LoadJsonValue(list_.GetProfilePathAt(0))["profilename"].asString(), "竞技");
  EXPECT_EQ(list_.GetNameEditText(), L"竞技");
}

// Each copy appends " copy" to the selected name, and the copy keeps the source's content (Light
// 4). Imports take their name from the file name, Game, and add "(n)" until the name is free:
// Game, Game(1), Game(1)(2). Index 5 is the third import. It keeps the file's Device content but
// gets the new name, and the source file is left as it was.
TEST_F(ProfileListTest, CopyAndImportNaming) {
  ASSERT_EQ(list_.RenameProfile(L"Gaming"), kDone);
  ASSERT_EQ(list_.CopyProfile(), kDone);
  ASSERT_EQ(list_.CopyProfile(), kDone);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Gaming", L"Gaming copy", L"Gaming copy copy"}));
  EXPECT_EQ(LoadJsonValue(list_.GetProfilePathAt(2))["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  WriteText(Path(L"Game.json"), R"({"profilename": "x", "profileUUID": "y", "Device": [{"Marker": 1}]})");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(list_.ImportProfile(Path(L"Game.json")), kDone);
  const auto names = Names();
  EXPECT_EQ(std::vector<std::wstring>(names.end() - 3, names.end()),
            (std::vector<std::wstring>{L"Game", L"Game(1)", L"Game(1)(2)"}));
  const Json::Value imported = LoadJsonValue(list_.GetProfilePathAt(5));
  EXPECT_EQ(imported["profilename"].asString(), "Game(1)(2)");
  EXPECT_EQ(imported["Device"][0]["Marker"].asInt(), 1);
  EXPECT_EQ(LoadJsonValue(Path(L"Game.json"))["profilename"].asString(), "x");  // source unchanged
  WriteText(Path(L"NotAProfile.json"), R"({"profilename": "x"})");
  EXPECT_EQ(list_.ImportProfile(Path(L"NotAProfile.json")), ProfileStatus::kNotAProfile);
  // Every identifier is distinct even though they were made within a millisecond.
  std::set<std::string> ids;
  const Json::Value file = ListFile();
  for (const auto& e : file["profilelist"]) ids.insert(e["profileUUID"].asString());
  EXPECT_EQ(ids.size(), 6u);
}

// The profile is edited on disk directly. Export must reproduce that file exactly, and reset must
// restore the default's Light value while keeping the profile's name.
TEST_F(ProfileListTest, ResetAndExport) {
  Json::Value profile = LoadJsonValue(list_.GetProfilePathAt(0));
  profile["Device"][0]["LightInfo"]["Light"] = 1;
  ASSERT_TRUE(SaveJsonValue(list_.GetProfilePathAt(0), profile));
  ASSERT_EQ(list_.ExportProfile(Path(L"out.json")), kDone);
  EXPECT_EQ(LoadJsonValue(Path(L"out.json")), profile);
  ASSERT_EQ(list_.ResetProfile(), kDone);
  const Json::Value reset = LoadJsonValue(list_.GetProfilePathAt(0));
  EXPECT_EQ(reset["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  EXPECT_EQ(reset["profilename"].asString(), "profile1");
}

// Switching to device type 7 after initialising makes reset keep the user's custom equaliser names
// and values while the light setting still returns to the default's 4.
TEST_F(ProfileListTest, HeadsetResetKeepsTheUsersEqualiserPresets) {
  list_.SetDeviceType(7);
  Json::Value profile = LoadJsonValue(list_.GetProfilePathAt(0));
  profile["Device"][0]["CustomEQNameInfo"][0]["Name"] = "Mine";
  profile["Device"][0]["CustomEQHzValueInfo"][0][0]["value"] = 6;
  profile["Device"][0]["LightInfo"]["Light"] = 1;
  ASSERT_TRUE(SaveJsonValue(list_.GetProfilePathAt(0), profile));
  ASSERT_EQ(list_.ResetProfile(), kDone);
  const Json::Value root = LoadJsonValue(list_.GetProfilePathAt(0));
  const Json::Value& e = root["Device"][0];
  EXPECT_EQ(e["CustomEQNameInfo"][0]["Name"].asString(), "Mine");
  EXPECT_EQ(e["CustomEQHzValueInfo"][0][0]["value"].asInt(), 6);
  EXPECT_EQ(e["LightInfo"]["Light"].asInt(), 4);
}

TEST_F(ProfileListTest, DamagedListsAreReplacedOrBounded) {
  WriteText(Path(L"ProfileList.ini"), "{ broken");
  CProfileList fresh;
  fresh.SetPaths(Folder(), Path(L"default.Json"));
  ASSERT_EQ(fresh.InitProfileList(), kDone);
  EXPECT_EQ(fresh.Items(), (std::vector<std::wstring>{L"profile1"}));
  EXPECT_EQ(ReadText(Path(L"ProfileList.ini.unreadable")), "{ broken");
  // A selection out of range selects the first profile; an identifier that is a path
  // addresses no file.
  WriteText(Path(L"ProfileList.ini"),
            R"({"profilelist": [{"profilename": "a", "profileUUID": "../../evil"}, {"profilename": 5}],
                "profileselect": 99})");
  // A non-string name shows as an empty item. The path-like identifier yields no profile path, so
  // reset cannot write, while rename still succeeds.
  CProfileList odd;
  odd.SetPaths(Folder(), Path(L"default.Json"));
  ASSERT_EQ(odd.InitProfileList(), kDone);
  EXPECT_EQ(odd.Items(), (std::vector<std::wstring>{L"a", L""}));
  EXPECT_EQ(odd.GetCurrentSelection(), 0);
  EXPECT_EQ(odd.GetProfilePathAt(0), L"");
  EXPECT_EQ(odd.ResetProfile(), ProfileStatus::kCannotWrite);
  EXPECT_EQ(odd.RenameProfile(L"b"), kDone);
}

TEST(ProfileTabs, VisibilityByDeviceType) {
  using enum TabChange;
  // One TabChange per tab, indexed like kProfileTabNames. Only type 7 shows tabs 5 to 7, and types
  // 2 and 9 change nothing.
  const TabChange u = kUnchanged, h = kHide, s = kShow;
  struct Case {
    int type;
    std::array<TabChange, 8> tabs;
  } cases[] = {
      {1, {u, u, u, u, h, u, u, u}}, {2, {u, u, u, u, u, u, u, u}}, {3, {u, h, h, h, h, u, u, u}},
      {4, {u, h, h, u, h, u, u, u}}, {5, {u, h, h, h, h, u, u, u}}, {7, {u, h, h, h, h, s, s, s}},
      {9, {u, u, u, u, u, u, u, u}},
  };
  for (const auto& c : cases) EXPECT_EQ(TabVisibilityForDeviceType(c.type), c.tabs) << c.type;
  // Tab 4, which type 1 hides, is the cursor tab.
  EXPECT_STREQ(kProfileTabNames[4], L"cursor_Op_tab");
}
