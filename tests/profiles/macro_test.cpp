/*
 * Exercises the macro library against a temporary folder: naming, saving, importing, renaming and
 * deleting macros. It also covers the event parsing and device encoding these use, and the
 * rewriting of key assignments that refer to a deleted macro. MacroTest points the library at the
 * folder and loads its list before each test, so every library operation works on files the test
 * wrote or the library created there.
 */
#include <gtest/gtest.h>

#include "profiles/basic_profile.h"
#include "profiles/macro_library.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

class MacroTest : public TempFolderTest {
 protected:
  // The data folder is set before LoadMacroList so that the list is read from this test's folder.
  void SetUp() override {
    TempFolderTest::SetUp();
    library_.SetDataFolder(Folder());
    library_.LoadMacroList();
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> n;
    for (const auto& i : library_.Items()) n.push_back(i.name);
    return n;
  }
  CMacroLibrary library_;
};

// Builds a keyboard-key event with no delay; the fields run down flag, code, type, delay.
MacroEvent Key(bool down, uint8_t code) { return MacroEvent{down, code, macro_event_type::kKeyboardKey, 0}; }

}  // namespace

TEST_F(MacroTest, NewNamesIgnoreCaseAndTheLibraryFollows) {
  WriteText(library_.LibraryPath(), R"({"MacroInfo": [{"MacroName": "macro_1", "Guid": "g1"},
                                                        {"MacroName": "MACRO_2", "Guid": "g2"}]})");
  library_.LoadMacroList();
  // Names are compared without regard to case, so macro_1 and MACRO_2 together lead to macro_3,
  // which becomes the selection at index 2.
  EXPECT_EQ(library_.NewMacro(), L"macro_3");
  EXPECT_EQ(library_.Selection(), 2);
  const Json::Value lib = LoadJsonValue(library_.LibraryPath());
  ASSERT_EQ(lib["MacroInfo"].size(), 3u);
  EXPECT_EQ(lib["MacroInfo"][2]["MacroName"].asString(), "macro_3");
  EXPECT_EQ(Utf8ToWide(lib["MacroInfo"][2]["Guid"].asString()), library_.Items()[2].guid);
  EXPECT_FALSE(Exists(library_.MacroFilePath(2)));  // no file until the first save
  while (library_.Items().size() < 50) ASSERT_FALSE(library_.NewMacro().empty());
  EXPECT_TRUE(library_.NewMacro().empty());
}

TEST_F(MacroTest, SaveLoadExportAndDelete) {
  library_.NewMacro();
  const std::vector<MacroRow> rows = {
      {L"15", Key(true, 4)}, {L"abc", Key(false, 4)}, {L"", MacroEvent{true, 1, 1, 0}}, {L"9", std::nullopt},
      {L"5", Key(true, 5)}};
  ASSERT_TRUE(library_.SaveMacroFile(rows));
  const Json::Value file = LoadJsonValue(library_.MacroFilePath(0));
  EXPECT_EQ(file["Version"].asInt(), 64);
  EXPECT_EQ(file["MacroName"].asString(), "macro_1");
  ASSERT_EQ(file["Events"].size(), 3u);  // stops at the row without an event
  EXPECT_EQ(file["Events"][0]["Delay"].asString(), "15");
  EXPECT_EQ(file["Events"][1]["Delay"].asString(), "0");
  EXPECT_EQ(file["Events"][2]["Delay"].asString(), "0");  // an empty edit stores "0"
  EXPECT_EQ(file["Events"][0]["Action"].asString(), "down");
  const auto events = LoadMacroFile(library_.MacroFilePath(0));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], (MacroEvent{true, 4, 10, 15}));
  ASSERT_TRUE(library_.ExportMacro(Path(L"out.mac")));
  EXPECT_EQ(ReadText(Path(L"out.mac")), ReadText(library_.MacroFilePath(0)));
  const std::wstring macroFile = library_.MacroFilePath(0);
  ASSERT_TRUE(library_.DeleteMacro());
  EXPECT_FALSE(Exists(macroFile));
  EXPECT_EQ(LoadJsonValue(library_.LibraryPath())["MacroInfo"].size(), 0u);
}

TEST_F(MacroTest, ImportNamesAndCopiesTheFile) {
  WriteText(Path(L"Combo.mac"), R"({"MacroName": "Other", "Guid": "old", "Events": []})");
  // The first import takes the file's stem rather than the MacroName inside it. The later clashes
  // got "2" and then "3" in this run.
  EXPECT_EQ(library_.ImportMacro(Path(L"Combo.mac")), L"Combo");
  EXPECT_EQ(library_.ImportMacro(Path(L"Combo.mac")), L"2");
  EXPECT_EQ(library_.ImportMacro(Path(L"Combo.mac")), L"3");
  EXPECT_EQ(ReadText(library_.MacroFilePath(2)), ReadText(Path(L"Combo.mac")));
  EXPECT_TRUE(library_.ImportMacro(L"").empty());
}

TEST_F(MacroTest, RenameRefusesAnyClashIncludingItsOwnName) {
  library_.NewMacro();
  library_.NewMacro();
  library_.Select(0);
  // A rename is refused if the name matches any entry when case is ignored, even the selected
  // macro's own, and a blank name is refused as well.
  EXPECT_EQ(library_.RenameMacro(L"MACRO_2"), L"");
  EXPECT_EQ(library_.RenameMacro(L"Macro_1"), L"");
  EXPECT_EQ(library_.RenameMacro(L" "), L"");
  EXPECT_EQ(library_.RenameMacro(L"Jump"), L"Jump");
  EXPECT_EQ(LoadJsonValue(library_.LibraryPath())["MacroInfo"][0]["MacroName"].asString(), "Jump");
}

TEST(MacroEvents, DelayTextOrNumberIsBounded) {
  struct Case {
    Json::Value delay;
    uint16_t expected;
  } cases[] = {{"70000", 65535}, {70000, 65535}, {"65534", 65534}, {"-5", 0}, {"12ms", 12},
               {"x", 0},         {Json::Value(), 0}, {3.9, 3},       {"99999999999999999999", 65535}};
  for (const auto& c : cases) EXPECT_EQ(ParseMacroDelay(c.delay), c.expected) << c.delay.toStyledString();
}

TEST(MacroEvents, DeviceEncoding) {
  // The delay goes out low byte first. Next comes a byte with the type in its low bits and 0x80
  // set for a key going down, then the code. So 0x1234, down, type 10 gives 34 12 8A 04.
  EXPECT_EQ(EncodeMacroEventForDevice(MacroEvent{true, 0x04, 10, 0x1234}),
            (std::array<uint8_t, 4>{0x34, 0x12, 0x8A, 0x04}));
  EXPECT_EQ(EncodeMacroEventForDevice(MacroEvent{false, 2, 1, 5}), (std::array<uint8_t, 4>{5, 0, 0x01, 2}));
  Json::Value unknown(Json::objectValue);
  unknown["Type"] = 77;
  EXPECT_FALSE(ParseMacroEvent(unknown));
  EXPECT_FALSE(ParseMacroEvent(Json::Value("down")));
}

TEST(MacroReferences, DeletedMacroFallsBackAndLaterOnesMoveDown) {
  auto key = [](uint8_t type, uint8_t c1, uint8_t c2) {
    KeyAssignmentRecord k;
    k.Type = type, k.Code1 = c1, k.Code2 = c2;
    k.DefaultType = 0x20, k.DefaultCode2 = 0x04;
    return k;
  };
  // Types 0x70 and 0x71 carry a macro index in Code1, while 0x20 is an ordinary key.
  std::vector<KeyAssignmentRecord> keys = {key(0x70, 2, 1), key(0x71, 3, 5), key(0x70, 1, 0), key(0x20, 2, 0)};
  EXPECT_TRUE(UsesMacro(keys, 2));
  // The key using macro 2 returns to its default type and codes. The later index 3 moves down to 2
  // and the earlier index 1 stays, and removing a macro that no key uses returns false.
  ASSERT_TRUE(RemoveMacroReferences(keys, 2));
  EXPECT_EQ(keys[0].Type, 0x20);
  EXPECT_EQ(keys[0].Code2, 0x04);
  EXPECT_EQ(keys[1].Code1, 2);
  EXPECT_EQ(keys[1].Code2, 5);
  EXPECT_EQ(keys[2].Code1, 1);
  EXPECT_EQ(keys[3].Code1, 2);  // not a macro key
  EXPECT_FALSE(RemoveMacroReferences(keys, 7));
}

using MacroProfilesTest = TempFolderTest;

TEST_F(MacroProfilesTest, OtherProfilesAreRewrittenOnlyWhenChanged) {
  const std::string uses = R"({"Device": [{"KeyList": [{"Assignment": 7340288, "DefaultAssignment": 2097156}]}]})";
  const std::string plain = R"({"Device": [{"KeyList": [{"Assignment": 2097156}]}], "Note": "same"})";
  WriteText(Path(L"a.Json"), uses);
  WriteText(Path(L"b.Json"), plain);
  WriteText(Path(L"c.Json"), uses);
  CBasicProfiledata profile;
  // Assignment 7340288 is 0x700200 and its default 2097156 is 0x200004, the value a reads back
  // after the rewrite. The result counts the one file rewritten, and b, with no macro key, keeps
  // its exact text.
  EXPECT_EQ(RemoveMacroFromOtherProfiles(profile, {Path(L"a.Json"), Path(L"b.Json"), Path(L"c.Json")}, 2, 1), 1);
  EXPECT_EQ(LoadJsonValue(Path(L"a.Json"))["Device"][0]["KeyList"][0]["Assignment"].asInt(), 0x200004);
  EXPECT_EQ(ReadText(Path(L"b.Json")), plain);
  EXPECT_EQ(ReadText(Path(L"c.Json")), uses);  // the selected profile is the device's business
}

// A library file that cannot be written (here a folder stands where it should be): no
// operation shows a change it could not save, and an import leaves no file behind.
TEST_F(MacroTest, ALibraryThatCannotBeWrittenChangesNothing) {
  WriteText(Path(L"m.mac"), R"({"MacroEvents": []})");
  WriteText(library_.LibraryPath(), R"({"MacroInfo": [{"MacroName": "kept", "Guid": "g1"}]})");
  WriteText(Path(L"g1.mac"), "{}");
  library_.LoadMacroList();
  library_.Select(0);
  const std::string library = WideToUtf8(library_.LibraryPath());
  // Moving the library aside and putting a folder at its path makes every write of the library
  // fail, while the loaded list stays in memory.
  std::filesystem::rename(library, library + ".away");
  std::filesystem::create_directory(library);
  EXPECT_EQ(library_.NewMacro(), L"");
  EXPECT_EQ(library_.ImportMacro(Path(L"m.mac")), L"");
  EXPECT_EQ(library_.RenameMacro(L"other"), L"");
  EXPECT_FALSE(library_.DeleteMacro());
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"kept"}));
  EXPECT_TRUE(Exists(Path(L"g1.mac")));
  EXPECT_EQ(FileCount(), 4u);  // m.mac, g1.mac, the library folder and the moved library
}
