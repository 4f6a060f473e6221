#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "platform/files/data_folders.h"
#include "platform/trace/trace.h"
#include "platform/text/utf8.h"
#include "profiles/json_file.h"
#include "test_support.h"

using namespace profiles_test;

using JsonFileTest = TempFolderTest;

TEST_F(JsonFileTest, SavedFileIsStyledWithCrLfAndOneTrailingLineEnd) {
  Json::Value v(Json::objectValue);
  v["Name"] = "键盘";
  v["List"].append(1);
  v["List"].append(2);
  ASSERT_TRUE(SaveJsonValue(Path(L"a.json"), v));
  const std::string text = ReadText(Path(L"a.json"));
  // The styled writer escapes non-ASCII text; the file stays plain UTF-8 either way.
  EXPECT_EQ(text, "{\r\n   \"List\" : [ 1, 2 ],\r\n   \"Name\" : \"\\u952e\\u76d8\"\r\n}\r\n\r\n");
  EXPECT_EQ(text.find("\r\r"), std::string::npos);
  // Only the target is left in the folder: the temporary file was renamed over it.
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(LoadJsonValue(Path(L"a.json")), v);
}

TEST_F(JsonFileTest, ReadsLfCrLfCommentsAndByteOrderMark) {
  const char* texts[] = {
      "{\"A\": 1}\n",
      "{\r\n \"A\" : 1\r\n}\r\n",
      "// a comment\n{ /* inline */ \"A\": 1 }",
      "\xEF\xBB\xBF{\"A\": 1}",
  };
  for (const char* text : texts) {
    WriteText(Path(L"f.json"), text);
    const Json::Value v = LoadJsonValue(Path(L"f.json"));
    ASSERT_TRUE(v.isObject()) << text;
    EXPECT_EQ(v["A"].asInt(), 1) << text;
  }
}

TEST_F(JsonFileTest, UnreadableFilesGiveNull) {
  EXPECT_TRUE(LoadJsonValue(Path(L"missing.json")).isNull());
  EXPECT_TRUE(LoadJsonValue(Folder()).isNull());  // a folder is not a file
  const std::string bad[] = {"", "{", "{\"A\": }", "nonsense", std::string(100000, '[')};
  for (const auto& text : bad) {
    WriteText(Path(L"f.json"), text);
    EXPECT_TRUE(LoadJsonValue(Path(L"f.json")).isNull()) << text.substr(0, 20);
  }
}

TEST_F(JsonFileTest, EveryReadIsTraced) {
  std::vector<std::wstring> lines;
  lumvey::trace::SetSink([&lines](std::wstring_view t) { lines.emplace_back(t); });
  readjsonFile(Path(L"missing.json"));
  lumvey::trace::SetSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], L"readjsonFile 错误吗：：2");  // ENOENT
  EXPECT_EQ(lines[1], Path(L"missing.json"));
}

TEST(JsonText, Utf8ConversionKeepsEveryByte) {
  EXPECT_EQ(Utf8ToWide("profile \xE9\x94\xAE"), L"profile 键");
  EXPECT_EQ(WideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
  // Truncated, overlong and stray bytes are kept as themselves: a Latin-1 folder name is
  // still that folder after a round trip, not a new one.
  for (const std::string bytes : {"a\xE9\x94", "\xC0\xAF", "\xFF" "b", "caf\xE9/", "\xED\xA0\x80"}) {
    const std::wstring wide = Utf8ToWide(bytes);
    EXPECT_EQ(WideToUtf8(wide), bytes);
    EXPECT_TRUE(lumvey::text::HasInvalidBytes(wide));
  }
  EXPECT_EQ(Utf8ToWide("\xFF" "b"), std::wstring({static_cast<wchar_t>(0xDCFF), L'b'}));
  // A surrogate that did not come from a byte has no UTF-8 form.
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
  EXPECT_FALSE(lumvey::text::HasInvalidBytes(L"profile 键"));
}

TEST(JsonText, ToHex8) {
  EXPECT_EQ(ToHex8(0xFFFF0000u), L"FFFF0000");
  EXPECT_EQ(ToHex8(0x1Au), L"0000001A");
}

TEST(TimeStamp, KeepsFormatAndIsUniqueWithinProcess) {
  const std::wregex format(LR"(\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}_\d{3})");
  std::set<std::wstring> seen;
  std::mutex m;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        std::wstring s = MakeTimeStamp();
        std::lock_guard lock(m);
        EXPECT_TRUE(seen.insert(s).second) << "duplicate stamp";
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_TRUE(std::regex_match(*seen.begin(), format));
}

TEST_F(JsonFileTest, DataFoldersFollowTheEnvironment) {
  setenv("XDG_DATA_HOME", WideToUtf8(Folder()).c_str(), 1);
  setenv("LUMVEY_DEFAULT_DATA", "/somewhere/defaults", 1);
  EXPECT_EQ(DeviceDataFolder(L"keyboard"), Folder() + L"LumveyQT512/keyboard/");
  EXPECT_TRUE(Exists(Folder() + L"LumveyQT512/keyboard"));
  EXPECT_EQ(DefaultDataFolder(), L"/somewhere/defaults/");
  unsetenv("LUMVEY_DEFAULT_DATA");
  EXPECT_EQ(DefaultDataFolder(), lumvey::files::ProgramFolder() + L"DefaultData/");
  unsetenv("XDG_DATA_HOME");
}

TEST_F(JsonFileTest, DataFolderPathsAreBytesAndNeverFallBackToTmp) {
  // A folder name that is not UTF-8 (Latin-1 here) is used as given, not as a new folder
  // with U+FFFD in its name.
  const std::string latin1 = WideToUtf8(Folder()) + "caf\xE9";
  setenv("XDG_DATA_HOME", latin1.c_str(), 1);
  EXPECT_EQ(WideToUtf8(DeviceDataFolder(L"keyboard")), latin1 + "/LumveyQT512/keyboard/");
  EXPECT_TRUE(std::filesystem::is_directory(latin1 + "/LumveyQT512/keyboard"));

  // Without HOME and XDG_DATA_HOME the home comes from the user database.
  const char* home = std::getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const passwd* user = getpwuid(getuid());
  const std::string location = WideToUtf8(lumvey::files::DataFolderLocation());
  if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(location, std::string(user->pw_dir) + "/.local/share/LumveyQT512/");
  EXPECT_NE(location.rfind("/tmp/", 0), 0u);
}
