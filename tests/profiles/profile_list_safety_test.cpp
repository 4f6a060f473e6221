// The profile list when more than one writer works on the folder, when files are shared,
// damaged, linked or half-written, and when names come from users or file names.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "profiles/basic_profile.h"
#include "profiles/name_rules.h"
#include "profiles/profile_list.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

constexpr ProfileStatus kDone = ProfileStatus::kDone;

class ProfileListSafetyTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteText(Path(L"default.Json"), R"({"Device": [{"LightInfo": {"Light": 4}}]})");
  }
  CProfileList Open(int deviceType = 1) const {
    CProfileList list;
    list.SetDeviceType(deviceType);
    list.SetPaths(Folder(), Path(L"default.Json"));
    return list;
  }
  Json::Value ListFile() const { return LoadJsonValue(Path(L"ProfileList.ini")); }
};

// Twenty processes add a profile at the same moment, as twenty `lumveyctl profile new`
// would: the folder lock keeps every entry, and identifiers stay unique across processes.
TEST_F(ProfileListSafetyTest, ConcurrentWritersInOtherProcessesLoseNothing) {
  {
    CProfileList first = Open();
    ASSERT_EQ(first.InitProfileList(), kDone);
  }
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(go[1]);
      char byte;
      static_cast<void>(read(go[0], &byte, 1));  // end of file: everyone starts together
      CProfileList list = Open();
      const bool ok = list.InitProfileList() == kDone && list.NewProfile() == kDone;
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Json::Value entries = ListFile()["profilelist"];
  ASSERT_EQ(entries.size(), 21u);
  std::set<std::string> ids, names;
  for (const auto& e : entries) {
    ids.insert(e["profileUUID"].asString());
    names.insert(e["profilename"].asString());
    EXPECT_TRUE(Exists(Path(Utf8ToWide(e["profileUUID"].asString()) + L".Json"))) << e["profileUUID"].asString();
  }
  EXPECT_EQ(ids.size(), 21u);
  EXPECT_EQ(names.size(), 21u);
  size_t profileFiles = 0;
  for (const auto& f : std::filesystem::directory_iterator(WideToUtf8(Folder()))) {
    profileFiles += f.path().extension() == ".Json" && f.path().filename() != "default.Json";
  }
  EXPECT_EQ(profileFiles, 21u);  // no orphans either
}

// The device page saves its settings into the profile file while lumveyctl renames the
// same profile: both read, change and write the whole file, under the same lock, so
// neither ever writes back a stale copy of the other's change. Each checks after every
// round that its own last change is still in the file.
TEST_F(ProfileListSafetyTest, ProfileSavesAndListChangesInOtherProcessesKeepEachOthersChanges) {
  CProfileList list = Open();
  ASSERT_EQ(list.InitProfileList(), kDone);
  const std::wstring profile = list.GetProfilePathAt(0);
  constexpr int kRounds = 60;
  const pid_t renamer = fork();
  ASSERT_GE(renamer, 0);
  if (renamer == 0) {
    CProfileList other = Open();
    int lost = other.InitProfileList() == kDone ? 0 : 1000;
    for (int i = 0; i < kRounds; ++i) {
      const std::string name = "n" + std::to_string(i);
      lost += other.RenameProfile(Utf8ToWide(name)) != kDone;
      lost += LoadJsonValue(profile)["profilename"].asString() != name;
    }
    _exit(lost == 0 ? 0 : 1);
  }
  CBasicProfiledata page;
  page.SetProfilePath(profile);
  page.LoadProfile(profile);
  LightInfoRecord light;
  int lost = 0;
  for (int i = 0; i < kRounds; ++i) {
    light.Speed = static_cast<uint8_t>(i);
    page.SetLightInfo(light);
    lost += !page.Save();
    lost += LoadJsonValue(profile)["Device"][0]["LightInfo"]["Speed"].asInt() != i;
  }
  int status = 0;
  ASSERT_EQ(waitpid(renamer, &status, 0), renamer);
  EXPECT_EQ(lost, 0) << "the page's settings were overwritten";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the profile's name was overwritten";
}

TEST_F(ProfileListSafetyTest, DeleteKeepsAFileThatAnotherEntryStillNames) {
  WriteText(Path(L"ProfileList.ini"),
            R"({"profilelist": [{"profilename": "a", "profileUUID": "shared"},
                                {"profilename": "b", "profileUUID": "shared"}], "profileselect": 1})");
  WriteText(Path(L"shared.Json"), R"({"profilename": "a", "profileUUID": "shared"})");
  CProfileList list = Open();
  ASSERT_EQ(list.InitProfileList(), kDone);
  ASSERT_EQ(list.DeleteProfile(), kDone);
  EXPECT_EQ(list.Items(), (std::vector<std::wstring>{L"a"}));
  EXPECT_TRUE(Exists(Path(L"shared.Json")));
}

// A list that parses but is not a list is kept exactly like one that does not parse, and a
// copy kept earlier is never replaced by a later one.
TEST_F(ProfileListSafetyTest, ListsOfTheWrongShapeAreKeptAndNumbered) {
  const char* damaged[] = {"{ broken", "[1, 2]", R"({"profilelist": 3})", "7", R"({"profileselect": 0})"};
  std::vector<std::wstring> kept;
  for (const char* text : damaged) {
    WriteText(Path(L"ProfileList.ini"), text);
    CProfileList list = Open();
    ASSERT_EQ(list.InitProfileList(), kDone) << text;
    EXPECT_EQ(list.Recovery(), ListRecovery::kReplacedUnreadable) << text;
    EXPECT_EQ(list.Items(), (std::vector<std::wstring>{L"profile1"}));
    kept.push_back(list.KeptAs());
  }
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0], Path(L"ProfileList.ini.unreadable"));
  EXPECT_EQ(kept[1], Path(L"ProfileList.ini.unreadable.2"));
  EXPECT_EQ(kept[4], Path(L"ProfileList.ini.unreadable.5"));
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(ReadText(kept[i]), damaged[i]);

  WriteText(Path(L"ProfileList.ini"), R"({"profilelist": []})");
  CProfileList empty = Open();
  ASSERT_EQ(empty.InitProfileList(), kDone);
  EXPECT_EQ(empty.Recovery(), ListRecovery::kReplacedEmpty);
  EXPECT_EQ(empty.KeptAs(), L"");
  CProfileList again = Open();
  ASSERT_EQ(again.InitProfileList(), kDone);
  EXPECT_EQ(again.Recovery(), ListRecovery::kNone);
}

// People keep settings in synced folders through symbolic links: a save replaces the file
// the link points at, and the link stays a link.
TEST_F(ProfileListSafetyTest, LinkedListAndProfileFilesStayLinks) {
  const std::filesystem::path synced = WideToUtf8(Folder()) + "synced";
  std::filesystem::create_directories(synced);
  const std::filesystem::path folder = WideToUtf8(Folder()) + "device";
  std::filesystem::create_directories(folder);
  WriteText(Utf8ToWide((synced / "list.ini").string()),
            R"({"profilelist": [{"profilename": "a", "profileUUID": "p1"}], "profileselect": 0})");
  WriteText(Utf8ToWide((synced / "p1.Json").string()), R"({"profilename": "a", "profileUUID": "p1"})");
  std::filesystem::create_symlink("../synced/list.ini", folder / "ProfileList.ini");
  std::filesystem::create_symlink((synced / "p1.Json"), folder / "p1.Json");

  CProfileList list;
  list.SetPaths(Utf8ToWide(folder.string()), Path(L"default.Json"));
  ASSERT_EQ(list.InitProfileList(), kDone);
  ASSERT_EQ(list.RenameProfile(L"renamed"), kDone);
  ASSERT_EQ(list.NewProfile(), kDone);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "ProfileList.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "p1.Json"));
  const Json::Value stored = LoadJsonValue(Utf8ToWide((synced / "list.ini").string()));
  EXPECT_EQ(stored["profilelist"][0]["profilename"].asString(), "renamed");
  EXPECT_EQ(stored["profilelist"].size(), 2u);
  EXPECT_EQ(LoadJsonValue(Utf8ToWide((synced / "p1.Json").string()))["profilename"].asString(), "renamed");
}

// An import killed at any moment leaves no list entry whose file is missing; the temporary
// file a killed writer leaves goes the next time the list is opened.
TEST_F(ProfileListSafetyTest, KilledImportLeavesNoEntryWithoutItsFile) {
  Json::Value big(Json::objectValue);
  big["profilename"] = "big";
  big["profileUUID"] = "big";
  for (int i = 0; i < 60000; ++i) big["Device"][0]["KeyList"][i]["Assignment"] = i;
  ASSERT_TRUE(SaveJsonValue(Path(L"big.json"), big));
  {
    CProfileList list = Open();
    ASSERT_EQ(list.InitProfileList(), kDone);
  }
  for (int round = 0; round < 6; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CProfileList list = Open();
      if (list.InitProfileList() != kDone) _exit(1);
      for (;;) static_cast<void>(list.ImportProfile(Path(L"big.json")));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 13 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    CProfileList list = Open();
    ASSERT_EQ(list.InitProfileList(), kDone);
    for (int i = 0; i < list.GetProfileCount(); ++i) {
      EXPECT_TRUE(Exists(list.GetProfilePathAt(i))) << "round " << round << ", entry " << i;
    }
    for (const auto& f : std::filesystem::directory_iterator(WideToUtf8(Folder()))) {
      EXPECT_EQ(f.path().string().find(".tmp-"), std::string::npos) << f.path();
    }
  }
}

TEST_F(ProfileListSafetyTest, NamesFoldEveryLetterAndRefuseWhatBreaksAList) {
  CProfileList list = Open();
  ASSERT_EQ(list.InitProfileList(), kDone);
  ASSERT_EQ(list.RenameProfile(L"Ärger"), kDone);
  ASSERT_EQ(list.NewProfile(), kDone);
  ASSERT_EQ(list.SelectProfile(1), kDone);
  const struct {
    std::wstring name;
    ProfileStatus status;
  } cases[] = {
      {L"äRGER", ProfileStatus::kNameTaken},
      {L"ÄRGER", ProfileStatus::kNameTaken},
      {L"line\nbreak", ProfileStatus::kNameInvalid},
      {L"tab\there", ProfileStatus::kNameInvalid},
      {std::wstring(1, static_cast<wchar_t>(0x85)), ProfileStatus::kNameInvalid},
      {Utf8ToWide("caf\xE9"), ProfileStatus::kNameInvalid},
      {std::wstring(kMaxNameLength + 1, L'x'), ProfileStatus::kNameTooLong},
      {std::wstring(kMaxNameLength, L'x'), kDone},
      {L"ΣΟΦΟΣ", kDone},
  };
  for (const auto& c : cases) EXPECT_EQ(list.RenameProfile(c.name), c.status) << WideToUtf8(c.name);
  EXPECT_TRUE(EqualsIgnoreCase(L"σοφος", L"ΣΟΦΟΣ"));
  EXPECT_TRUE(EqualsIgnoreCase(L"σοφοσ", L"ΣΟΦΟς"));  // final sigma
  // A name made from a file name is made storable instead of refused.
  const std::wstring odd = Path(L"two\nlines.json");
  WriteText(odd, R"({"profilename": "x", "profileUUID": "y"})");
  ASSERT_EQ(list.ImportProfile(odd), kDone);
  EXPECT_EQ(list.Items().back(), L"two_lines");
}

TEST_F(ProfileListSafetyTest, ImportRefusesAProfileOfAnotherFamily) {
  CProfileList keyboard = Open(1);
  ASSERT_EQ(keyboard.InitProfileList(), kDone);
  const struct {
    const char* file;
    ProfileStatus status;
  } cases[] = {
      {R"({"profilename": "m", "profileUUID": "u", "Device": [{"DPIStages": {}}]})", ProfileStatus::kOtherFamily},
      {R"({"profilename": "h", "profileUUID": "u", "Device": [{"EQHzValueInfo": []}]})", ProfileStatus::kOtherFamily},
      {R"({"profilename": "k", "profileUUID": "u", "Device": [{"CustomLightMode": {}}]})", kDone},
      {R"({"profilename": "p", "profileUUID": "u", "Device": [{"LightInfo": {}}]})", kDone},
  };
  for (const auto& c : cases) {
    WriteText(Path(L"in.json"), c.file);
    EXPECT_EQ(keyboard.ImportProfile(Path(L"in.json")), c.status) << c.file;
  }
  EXPECT_EQ(keyboard.Items().size(), 3u);
  // The receiver's keyboard is a keyboard too.
  CProfileList receiver = Open(9);
  ASSERT_EQ(receiver.InitProfileList(), kDone);
  WriteText(Path(L"in.json"), cases[2].file);
  EXPECT_EQ(receiver.ImportProfile(Path(L"in.json")), kDone);
}

}  // namespace
