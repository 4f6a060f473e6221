// lumveyctl's device-object commands as a user runs them: a real process against the
// simulated keyboard of this test, with the test's data folder.
#include <json/json.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>

#include "devices/lighting/keyboard_effects.h"
#include "devices/lighting/per_key_overlay.h"

#include "tests/devices/keyboard_fixture.h"

namespace lumvey::test {

using namespace lumvey::profiles;
namespace {

// status stays -1 when popen fails or the process did not exit normally; out holds standard output
// and standard error merged.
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
  // fgets stops at 8191 characters, so a longer line reaches onLine in pieces. out is still the
  // full text.
  char line[8192];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    run.out += line;
    if (onLine) onLine(line);
  }
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Every test in this suite starts with the keyboard plugged in.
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
  // Both tables are 170 entries long while keyCount is 104, so they are sized by slot, not by key.
  ASSERT_EQ(v["keySlots"].size(), 170u);
  ASSERT_EQ(v["lightMap"].size(), 170u);
  EXPECT_EQ(v["keySlots"][16].asInt(), 255);  // no GM key on this keyboard
}

// Frames reach the keyboard only in its host-rendered light mode: stream switches it there
// for the run and gives it the profile's own lighting back afterwards.
TEST_F(KeyboardCliTest, StreamSwitchesTheKeyboardToHostFramesForTheRun) {
  // If byte 1 already held 0xFE, the last check could not tell a restore from a switch that never
  // happened.
  const uint8_t before = bus_->Keyboard().Read(sim::Memory::kSettings)[1];
  ASSERT_NE(before, 0xFE);
  // Cleared so that only this run's refusals and ignored frames show up as '!' notes.
  bus_->ClearWireLog();
  const CliRun run = Lumveyctl(root_, "stream --device keyboard --mode 30 --seconds 1");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("mode 30: frames go to the keyboard"), std::string::npos) << run.out;
  EXPECT_GT(bus_->Keyboard().LightFrameCount(), 0u);
  std::vector<std::string> notes;  // refused writes, ignored frames
  for (const auto& line : bus_->WireLog()) {
    if (line[0] == '!') notes.push_back(line);
  }
  // gtest builds this message only on failure, when notes is not empty, so front() is never read
  // on an empty vector.
  EXPECT_TRUE(notes.empty()) << notes.size() << " notes, the first: " << notes.front();
  EXPECT_NE(bus_->Keyboard().Read(sim::Memory::kSettings)[1], 0xFE) << "left in host-rendered mode";
}

TEST_F(KeyboardCliTest, ApplyWritesTheProfileAndRefusesMacrosThatDoNotFit) {
  CliRun run = Lumveyctl(root_, "apply --device keyboard");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key table: begin ok, write ok, end ok"), std::string::npos) << run.out;
  // The first apply, with the profile as loaded, writes settings exactly once.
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
  // Key 1 is rewritten and saved to the current profile, so the next apply must carry the
  // 1100-event macro.
  keys[1].Type = 0x70;
  keys[1].Code1 = 0;
  profile.SetKeyList(keys);
  ASSERT_TRUE(profile.SaveEntry(profile.Entry(), path));
  // Counted before the second apply: an equal count afterwards proves the refused apply wrote no
  // key table.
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
  // told keeps set_value from running twice, which would throw, if a second line also begins with
  // "listening".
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
  // Waits until the bus counts two clients on the keyboard, so the events below are not sent
  // before the process has the device open.
  WaitForClients("keyboard", 2);
  // --count 2 makes the process exit after these two events, so run.get() returns.
  ASSERT_TRUE(bus_->Notify("keyboard", 0x1123));
  ASSERT_TRUE(bus_->Release("keyboard", 0x20));
  const CliRun result = run.get();
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find(R"("activeProfile":3)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"("settingsByte17":2)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(R"("event":"released")"), std::string::npos) << result.out;
}

// One line of a frames file: the milliseconds since the stream began, then per frame entry its
// red, green, blue and alpha as eight hex digits.
struct FrameLine {
  uint64_t ms = 0;
  lighting::Frame frame{};
};

std::optional<FrameLine> ParseFrameLine(const std::string& text) {
  std::istringstream in(text);
  FrameLine line;
  if (!(in >> line.ms)) return std::nullopt;
  std::string word;
  size_t n = 0;
  while (in >> word) {
    // Only lowercase hex is accepted. Extra entries and words not exactly eight digits long make
    // the line invalid; e.g. "ff000080" gives red 0xff, green 0, blue 0, alpha 0x80.
    if (n >= line.frame.size() || word.size() != 8 || word.find_first_not_of("0123456789abcdef") != std::string::npos)
      return std::nullopt;
    const unsigned long v = std::stoul(word, nullptr, 16);
    line.frame[n++] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                       static_cast<uint8_t>(v)};
  }
  // A line with fewer entries than the frame holds is rejected too.
  if (n != line.frame.size()) return std::nullopt;
  return line;
}

TEST_F(KeyboardCliTest, StreamWritesEveryPushedFrameOfTheLightingLoop) {
  const std::string file = root_ + "/frames.txt";
  const CliRun run =
      Lumveyctl(root_, "stream --device keyboard --mode 1 --speed 4 --brightness 3 --seconds 1 --frames '" + file + "'");
  ASSERT_EQ(run.status, 0) << run.out;

  // The profile's light settings with the three overrides, run through the lighting loop: a
  // pass every millisecond, a counter step every 2 ms, a frame per counter step at Speed 4.
  CProfileList list;
  list.SetPaths(text::FromUtf8(folder_), text::FromUtf8(LUMVEY_SOURCE_DIR "/DefaultData/keyboard.Json"));
  ASSERT_EQ(list.InitProfileList(), ProfileStatus::kDone);
  CKeyboardProfiledata profile;
  profile.LoadProfile(list.GetProfilePathAt(list.GetCurrentSelection()));
  LightInfoRecord light = profile.GetLightInfo();
  light.SelectItem = 1;
  light.Speed = 4;
  light.Light = 3;
  lighting::KeyboardEffects effects(1);
  effects.SetSettings(light);
  effects.ResetEffectState();
  effects.Prime(1);
  lighting::PerKeyOverlay overlay;
  overlay.Load(profile.GetLightList());
  // now is the replayed clock in ms. noted is when the counter last stepped, and drawn counts the
  // effect draws.
  uint64_t now = 0, noted = 0;
  uint32_t counter = 0, drawn = 0;

  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::string text;
  size_t lines = 0;
  lighting::Frame first{}, last{};
  bool changed = false;
  while (std::getline(in, text)) {
    const auto line = ParseFrameLine(text);
    ASSERT_TRUE(line) << "line " << lines << ": " << text.substr(0, 80);
    ASSERT_GE(line->ms, now) << "line " << lines;
    // Replays each millisecond up to the line's time. The counter steps only when more than 1 ms
    // has passed since the last step: at now = 1 nothing happens, at now = 2 it steps and draws,
    // and at now = 4 it draws again.
    while (now < line->ms) {
      ++now;
      if (now - noted > 1) {
        ++counter;
        noted = now;
      }
      if (counter >= 1) {
        counter = 0;
        lighting::Frame scratch;
        effects.DrawFrame(scratch, now);
        ++drawn;
      }
      // The overlay advances every millisecond, whether or not the effect drew.
      overlay.Advance(1, now);
    }
    // The expected frame is the effect's current frame with the per-key overlay painted on top,
    // the same layering the file must show.
    lighting::Frame expected = effects.CurrentFrame();
    overlay.Paint(expected);
    ASSERT_EQ(line->frame, expected) << "line " << lines << " at " << line->ms << " ms";
    if (lines == 0) first = line->frame;
    changed = changed || line->frame != first;
    last = line->frame;
    ++lines;
  }
  EXPECT_GE(lines, 10u) << "a second of pushes every 5 ms";
  EXPECT_TRUE(changed) << "the wave moved";
  // A draw every other millisecond: after 10 ms, draws at 2, 4, 6, 8 and 10 make 5.
  EXPECT_EQ(drawn, now / 2);
  EXPECT_EQ(first[120], lighting::Rgba{}) << "at 0 ms nothing is drawn yet";
  EXPECT_EQ(last[120].a, 195) << "brightness level 3";
}

// Status 2 marks bad usage and status 1 a failure at run time; each case is a separate process.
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
      {"stream --device keyboard --speed 5", 2, "--speed must be a number"},
      {"stream --device keyboard --brightness 9", 2, "--brightness must be a number"},
      {"stream --device keyboard --frames", 2, "--frames needs a value"},
      {"stream --device keyboard --seconds 1 --frames /nonexistent-folder/f", 1, "cannot write"},
      {"show --device toaster", 2, "unknown device"},
      {"show --device mousepad", 1, "not supported by this command yet"},
      {"show --device mouse", 1, "no mouse is connected"},
      {"stream --device mouse", 2, "does not drive the mouse yet"},
  };
  for (const auto& c : cases) {
    const CliRun run = Lumveyctl(root_, c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
  }
  // After unplugging, the same show fails with status 1 instead of using any earlier state.
  ASSERT_TRUE(bus_->Unplug("keyboard"));
  const CliRun gone = Lumveyctl(root_, "show --device keyboard");
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("no keyboard is connected"), std::string::npos) << gone.out;
}

}  // namespace
}  // namespace lumvey::test
