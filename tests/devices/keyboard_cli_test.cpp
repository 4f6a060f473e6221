// lumveyctl's device-object commands as a user runs them: a real process against the
// simulated keyboard of this test, with the test's data folder.
#include <json/json.h>
#include <sys/wait.h>

#include <cstdio>
#include <future>

#include "tests/devices/keyboard_fixture.h"

namespace lumvey::test {

using namespace lumvey::profiles;
namespace {

struct CliRun {
  int status = -1;
  std::string out;
};

// Runs lumveyctl with the fixture's environment; onLine sees each line as it comes.
CliRun Lumveyctl(const std::string& root, const std::string& args,
                 const std::function<void(const std::string&)>& onLine = {}) {
  const std::string command = "LUMVEY_HID_ROOT='" + root + "' " LUMVEY_BIN_DIR "/lumveyctl " + args + " 2>&1";
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char line[8192];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    run.out += line;
    if (onLine) onLine(line);
  }
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class KeyboardCliTest : public KeyboardFixture {
 protected:
  void SetUp() override {
    KeyboardFixture::SetUp();
    ASSERT_TRUE(bus_->Plug("keyboard"));
  }
};

TEST_F(KeyboardCliTest, ShowPrintsTheKeyboardAsJson) {
  const CliRun run = Lumveyctl(root_, "show --device keyboard --json");
  ASSERT_EQ(run.status, 0) << run.out;
  Json::Value v;
  ASSERT_TRUE(Json::Reader().parse(run.out, v)) << run.out;
  EXPECT_EQ(v["keyCount"].asInt(), 104);
  EXPECT_EQ(v["activeProfile"].asInt(), 0);
  EXPECT_EQ(v["info"].asString().substr(0, 17), "01 01 04 01 04 68");
  EXPECT_EQ(v["light"]["SelectItem"].asInt(), 1);
  EXPECT_TRUE(v["system"].isMember("WinFlag"));
  ASSERT_EQ(v["keySlots"].size(), 170u);
  ASSERT_EQ(v["lightMap"].size(), 170u);
  EXPECT_EQ(v["keySlots"][16].asInt(), 255);  // no GM key on this keyboard
}

// Frames reach the keyboard only in its host-rendered light mode: stream switches it there
// for the run and gives it the profile's own lighting back afterwards.
TEST_F(KeyboardCliTest, StreamSwitchesTheKeyboardToHostFramesForTheRun) {
  const uint8_t before = bus_->Keyboard().Read(sim::Memory::kSettings)[1];
  ASSERT_NE(before, 0xFE);
  bus_->ClearWireLog();
  const CliRun run = Lumveyctl(root_, "stream --device keyboard --mode 30 --seconds 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("mode 30: frames go to the keyboard"), std::string::npos) << run.out;
  EXPECT_GT(bus_->Keyboard().LightFrameCount(), 0u);
  std::vector<std::string> notes;  // refused writes, ignored frames
  for (const auto& line : bus_->WireLog()) {
    if (line[0] == '!') notes.push_back(line);
  }
  EXPECT_TRUE(notes.empty()) << notes.size() << " notes, the first: " << notes.front();
  EXPECT_NE(bus_->Keyboard().Read(sim::Memory::kSettings)[1], 0xFE) << "left in host-rendered mode";
}

TEST_F(KeyboardCliTest, ApplyWritesTheProfileAndRefusesMacrosThatDoNotFit) {
  CliRun run = Lumveyctl(root_, "apply --device keyboard");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key table: begin ok, write ok, end ok"), std::string::npos) << run.out;
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteSettings), 1u);

  // A key playing a macro of 1100 events: more than the keyboard's 4096 bytes.
  Json::Value library, mac;
  library["MacroInfo"][0]["MacroName"] = "long";
  library["MacroInfo"][0]["Guid"] = "long";
  Json::Value ev;
  ev["Action"] = "down";
  ev["Button"] = 4;
  ev["Type"] = 10;
  ev["Delay"] = "1";
  for (int e = 0; e < 1100; ++e) mac["Events"].append(ev);
  WriteMacros(0);
  WriteJson(folder_ + "macro.config", library);
  WriteJson(folder_ + "long.mac", mac);
  CProfileList list;
  list.SetPaths(text::FromUtf8(folder_), text::FromUtf8(LUMVEY_SOURCE_DIR "/DefaultData/keyboard.Json"));
  ASSERT_EQ(list.InitProfileList(), ProfileStatus::kDone);
  CKeyboardProfiledata profile;
  const std::wstring path = list.GetProfilePathAt(list.GetCurrentSelection());
  profile.LoadProfile(path);
  auto keys = profile.GetKeyList();
  keys[1].Type = 0x70;
  keys[1].Code1 = 0;
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.SaveEntry(profile.Entry(), path));
  const auto tables = bus_->Keyboard().CommandCount(link::kCmdWriteKeyTable);
  run = Lumveyctl(root_, "apply --device keyboard");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("82 events too many"), std::string::npos) << run.out;
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteMacro), 0u);
  EXPECT_EQ(bus_->Keyboard().CommandCount(link::kCmdWriteKeyTable), tables);
}

TEST_F(KeyboardCliTest, ListenPrintsWhatTheKeyboardMeant) {
  std::promise<void> ready;
  auto listening = ready.get_future();
  auto run = std::async(std::launch::async, [&] {
    bool told = false;
    return Lumveyctl(root_, "listen --device keyboard --json --count 2", [&](const std::string& line) {
      if (!told && line.rfind("listening", 0) == 0) {
        told = true;
        ready.set_value();
      }
    });
  });
  ASSERT_EQ(listening.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  WaitForClients("keyboard", 2);
  ASSERT_TRUE(bus_->Notify("keyboard", 0x1123));
  ASSERT_TRUE(bus_->Release("keyboard", 0x20));
  const CliRun result = run.get();
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find(R"("activeProfile":3)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"("settingsByte17":2)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"("event":"released")"), std::string::npos) << result.out;
}

TEST_F(KeyboardCliTest, BadArgumentsAndOtherFamilies) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"show", 2, "needs --device keyboard"},
      {"show --device keyboard --bogus 1", 2, "unknown option '--bogus'"},
      {"stream --device keyboard --mode 300", 2, "--mode must be a number"},
      {"stream --device keyboard --colour 1,2", 2, "--colour must be R,G,B"},
      {"show --device toaster", 2, "unknown device"},
      {"show --device mouse", 1, "not supported by this command yet"},
  };
  for (const auto& c : cases) {
    const CliRun run = Lumveyctl(root_, c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
  }
  ASSERT_TRUE(bus_->Unplug("keyboard"));
  const CliRun gone = Lumveyctl(root_, "show --device keyboard");
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("no keyboard is connected"), std::string::npos) << gone.out;
}

}  // namespace
}  // namespace lumvey::test
