// Saves write the profile object's entry into the tree last read from the file, and read
// the file again only when another writer changed it since.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/trace/trace.h"
#include "profiles/keyboard_profile.h"
#include "test_support.h"

using namespace profiles_test;

namespace {

// Counts the reads of profile files (every read traces "readjsonFile").
class ReadCounter {
 public:
  ReadCounter() {
    previous_ = lumvey::trace::SetSink([this](std::wstring_view text) {
      if (text.starts_with(L"readjsonFile")) ++reads_;
    });
  }
  ~ReadCounter() { lumvey::trace::SetSink(previous_); }
  int Take() { return std::exchange(reads_, 0); }

 private:
  lumvey::trace::Sink previous_;
  int reads_ = 0;
};

class ProfileSaveReuseTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteText(Path(L"p.Json"), R"({"profilename": "Mine", "Unknown": {"a": [1, 2]},
        "Device": [{"LightInfo": {"Light": 1}, "Own": "kept"}, {"Marker": 1}]})");
    profile_.SetProfilePath(Path(L"p.Json"));
    profile_.LoadProfile(Path(L"p.Json"));
  }
  void SetBrightness(int light) {
    LightInfoRecord r = profile_.GetLightInfo();
    r.Light = static_cast<uint8_t>(light);
    profile_.SetLightInfo(r);
  }
  Json::Value OnDisk() const { return LoadJsonValue(Path(L"p.Json")); }

  CKeyboardProfiledata profile_;
};

}  // namespace

TEST_F(ProfileSaveReuseTest, UnchangedFileIsNotReadAgainAndKeepsEverythingElse) {
  ReadCounter reads;
  for (int light = 2; light <= 4; ++light) {
    SetBrightness(light);
    ASSERT_TRUE(profile_.Save());
  }
  EXPECT_EQ(reads.Take(), 0);
  const Json::Value root = OnDisk();
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Light"].asInt(), 4);
  EXPECT_EQ(root["Device"][0]["Own"].asString(), "kept");
  EXPECT_EQ(root["Device"][1]["Marker"].asInt(), 1);
  EXPECT_EQ(root["Unknown"]["a"][1].asInt(), 2);
  EXPECT_EQ(root["profilename"].asString(), "Mine");
}

TEST_F(ProfileSaveReuseTest, FileChangedByAnotherWriterIsReadAgainAndItsContentKept) {
  SetBrightness(2);
  ASSERT_TRUE(profile_.Save());

  // Another writer replaces the file (a rename, as every writer of the program does) ...
  Json::Value theirs = OnDisk();
  theirs["profilename"] = "Renamed";
  theirs["Device"][1]["Marker"] = 7;
  theirs["Theirs"] = true;
  ASSERT_TRUE(SaveJsonValue(Path(L"p.Json"), theirs));
  ReadCounter reads;
  SetBrightness(3);
  ASSERT_TRUE(profile_.Save());
  EXPECT_EQ(reads.Take(), 1);
  Json::Value root = OnDisk();
  EXPECT_EQ(root["profilename"].asString(), "Renamed");
  EXPECT_EQ(root["Device"][1]["Marker"].asInt(), 7);
  EXPECT_TRUE(root["Theirs"].asBool());
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Light"].asInt(), 3);

  // ... or writes into it in place with the same size and puts the old time back: only
  // the status change time tells.
  struct stat before {};
  ASSERT_EQ(::stat(WideToUtf8(Path(L"p.Json")).c_str(), &before), 0);
  std::string text = ReadText(Path(L"p.Json"));
  const size_t at = text.find("\"Marker\" : 7");
  ASSERT_NE(at, std::string::npos);
  text[at + 11] = '8';
  {
    std::fstream out(WideToUtf8(Path(L"p.Json")), std::ios::in | std::ios::out | std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, WideToUtf8(Path(L"p.Json")).c_str(), times, 0), 0);
  reads.Take();  // the checks above read the file too
  SetBrightness(1);
  ASSERT_TRUE(profile_.Save());
  EXPECT_EQ(reads.Take(), 1);
  root = OnDisk();
  EXPECT_EQ(root["Device"][1]["Marker"].asInt(), 8);
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Light"].asInt(), 1);
}

TEST_F(ProfileSaveReuseTest, RemovedFileIsCreatedWithTheEntryAlone) {
  ASSERT_TRUE(std::filesystem::remove(WideToUtf8(Path(L"p.Json"))));
  SetBrightness(2);
  ASSERT_TRUE(profile_.Save());
  const Json::Value root = OnDisk();
  EXPECT_EQ(root["Device"][0]["LightInfo"]["Light"].asInt(), 2);
  EXPECT_FALSE(root.isMember("Unknown"));  // what the removed file held is gone with it
  EXPECT_EQ(root["Device"].size(), 1u);
}

TEST_F(ProfileSaveReuseTest, SavingToAnotherFileDoesNotMixTheTwoFiles) {
  WriteText(Path(L"q.Json"), R"({"OnlyInQ": 1, "Device": [{"Own": "q"}]})");
  SetBrightness(2);
  ASSERT_TRUE(profile_.SaveEntry(profile_.Entry(), Path(L"q.Json")));
  SetBrightness(3);
  ASSERT_TRUE(profile_.Save());
  const Json::Value p = OnDisk();
  const Json::Value q = LoadJsonValue(Path(L"q.Json"));
  EXPECT_FALSE(p.isMember("OnlyInQ"));
  EXPECT_EQ(p["Unknown"]["a"].size(), 2u);
  EXPECT_EQ(p["Device"][0]["LightInfo"]["Light"].asInt(), 3);
  EXPECT_EQ(q["OnlyInQ"].asInt(), 1);
  EXPECT_FALSE(q.isMember("Unknown"));
  EXPECT_EQ(q["Device"][0]["LightInfo"]["Light"].asInt(), 2);

  // A device index change does not write the remembered tree's emptied slot.
  profile_.SetDeviceIndex(1);
  ASSERT_TRUE(profile_.Save());
  const Json::Value again = OnDisk();
  EXPECT_EQ(again["Device"][0]["LightInfo"]["Light"].asInt(), 3);
  EXPECT_EQ(again["Device"][1]["LightInfo"]["Light"].asInt(), 3);
}
