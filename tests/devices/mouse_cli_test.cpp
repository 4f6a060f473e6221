// lumveyctl driving the mouse as a user runs it: a real process against the simulated mouse of
// this test, with the test's data folder.
#include <json/json.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <future>

#include "sim/devsim_commands.h"
#include "tests/devices/mouse_fixture.h"

namespace lumvey::test {
namespace {

using sim::Memory;

// status stays -1 when the pipe cannot be opened or the process does not end by exiting; out holds
// the process's stdout and stderr together, in the order they arrived.
struct CliRun {
  int status = -1;
  std::string out;
};

// Blocks until lumveyctl exits, handing each line to onLine as soon as it is read, so a caller on
// another thread can react while the process still runs.
CliRun Lumveyctl(const std::string& root, const std::string& args,
                 const std::function<void(const std::string&)>& onLine = {}) {
  // LUMVEY_HID_ROOT sends the tool to this test's hidraw tree; 2>&1 puts error text into out, so a
  // failed assertion shows it.
  const std::string command = "LUMVEY_HID_ROOT='" + root + "' " LUMVEY_BIN_DIR "/lumveyctl " + args + " 2>&1";
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char line[8192];
  // fgets takes at most 8191 characters per call, so a longer line reaches onLine in pieces.
  while (fgets(line, sizeof line, pipe) != nullptr) {
    run.out += line;
    if (onLine) onLine(line);
  }
  const int raw = pclose(pipe);
  // A process killed by a signal has no exit code and is reported as -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class MouseCliTest : public MouseFixture {};

TEST_F(MouseCliTest, ShowPrintsTheMouseAsJson) {
  ASSERT_TRUE(bus_->Plug("mouse"));
  // Byte 12 of the settings block holds the active stage, which show must report back as
  // activeStage 3.
  ASSERT_TRUE(bus_->Mouse().Poke(Memory::kSettings, 12, {3}));  // the mouse's active stage
  const CliRun run = Lumveyctl(root_, "show --device mouse --json");
  ASSERT_EQ(run.status, 0) << run.out;
  Json::Value v;
  ASSERT_TRUE(Json::Reader().parse(run.out, v)) << run.out;
  EXPECT_EQ(v["sensor"].asInt(), 0x3325);
  EXPECT_EQ(v["dpiStep"].asInt(), 100);
  EXPECT_EQ(v["smallestDpi"].asInt(), 100);
  EXPECT_EQ(v["largestStage"].asInt(), 74);
  EXPECT_EQ(v["activeStage"].asInt(), 3);
  EXPECT_EQ(v["activeProfile"].asInt(), 0);
  EXPECT_EQ(v["pollingRate"].asInt(), 0);  // the shipped profile's
  ASSERT_EQ(v["stages"].size(), 5u);
  // Stage 2 holds 16 steps; with step 100 and smallest DPI 100 that shows as 100 + 16 × 100 =
  // 1700.
  EXPECT_EQ(v["stages"][2]["x"].asInt(), 16);
  EXPECT_EQ(v["stages"][2]["dpi"].asInt(), 1700);
  EXPECT_EQ(v["stages"][2]["colour"][2].asInt(), 255);
  EXPECT_TRUE(v["stages"][0]["enabled"].asBool());
  EXPECT_EQ(v["keySlots"][7].asInt(), 7);
  EXPECT_EQ(v["keySlots"][8].asInt(), 255);
}

TEST_F(MouseCliTest, DpiConvertsStoresAndWrites) {
  ASSERT_TRUE(bus_->Plug("mouse"));
  struct Case {
    const char* args;
    int steps;
    const char* shown;
  } const cases[] = {
      {"--stage 1 --dpi 1650", 15, "stage 1: 15 steps, 1600 DPI"},
      {"--stage 4 --steps 60", 60, "stage 4: 60 steps, 7300 DPI"},
      {"--stage 0 --dpi 20", 0, "stage 0: 0 steps, 100 DPI"},  // raised to the smallest DPI
      {"--stage 3 --steps 900", 74, "stage 3: 74 steps, 10100 DPI"},
  };
  for (const auto& c : cases) {
    const CliRun run = Lumveyctl(root_, std::string("dpi --device mouse --screen 1280x720 ") + c.args);
    ASSERT_EQ(run.status, 0) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    // The stage digit follows the eight characters of "--stage ", so every case needs that prefix
    // and a single-digit stage.
    const int stage = c.args[8] - '0';
    const auto s = bus_->Mouse().Read(Memory::kSettings);
    // Stage i's record starts at byte 14 + 9i; offset 2 holds its step count.
    EXPECT_EQ(s[14 + 9 * stage + 2], c.steps) << c.args;
    // Bytes 60 and 61 hold the screen width, low byte first, taken from --screen.
    EXPECT_EQ(s[60] | s[61] << 8, 1280);
  }
  // Kept in the profile: show reads it back.
  const CliRun show = Lumveyctl(root_, "show --device mouse --json");
  Json::Value v;
  ASSERT_TRUE(Json::Reader().parse(show.out, v)) << show.out;
  EXPECT_EQ(v["stages"][1]["x"].asInt(), 15);
  // Exit status 2 covers a stage with neither --dpi nor --steps, and stage 5, past stages 0 to 4.
  EXPECT_EQ(Lumveyctl(root_, "dpi --device mouse --stage 1").status, 2);
  EXPECT_EQ(Lumveyctl(root_, "dpi --device mouse --stage 5 --dpi 800").status, 2);
}

TEST_F(MouseCliTest, ApplyThroughTheReceiverSaysWhatHappened) {
  ASSERT_TRUE(bus_->Plug("mouse-receiver"));
  CliRun run = Lumveyctl(root_, "apply --device mouse-receiver");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* step : {"key table: begin ok, write ok, end ok", "settings: begin ok, write ok, end ok",
                           "shoot: begin ok, write ok, end ok"}) {
    EXPECT_NE(run.out.find(step), std::string::npos) << run.out;
  }
  // The receiver still answers with its mouse off, so the apply is refused at the link probe.
  ASSERT_TRUE(bus_->SetPeripheralOn("mouse-receiver", false));
  // The failed apply must add no 0x06 write to this count.
  const uint32_t writes = bus_->Mouse().CommandCount(0x06);
  run = Lumveyctl(root_, "apply --device mouse-receiver");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("the peripheral behind the receiver does not answer"), std::string::npos) << run.out;
  EXPECT_EQ(bus_->Mouse().CommandCount(0x06), writes);
}

TEST_F(MouseCliTest, ListenSaysWhatTheMouseMadeOfEachNotification) {
  ASSERT_TRUE(bus_->Plug("mouse"));
  // told keeps set_value to one call, since a second call on the promise throws.
  std::promise<void> ready;
  auto listening = ready.get_future();
  // Runs lumveyctl on its own thread so this thread can send the notifications it waits for.
  auto running = std::async(std::launch::async, [&] {
    bool told = false;
    return Lumveyctl(root_, "listen --device mouse --count 3", [&](const std::string& line) {
      if (!told && line.rfind("listening", 0) == 0) {
        told = true;
        ready.set_value();
      }
    });
  });
  ASSERT_EQ(listening.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // A report sent before the listener's connection is accepted is not seen (as with a real
  // mouse): the command interface and the event interface.
  WaitForClients("mouse", 2);
  // Three events match --count 3, after which lumveyctl exits and running.get returns.
  ASSERT_TRUE(bus_->Notify("mouse", 0x1131));
  ASSERT_TRUE(bus_->Notify("mouse", 0x402));
  EXPECT_EQ(sim::RunDevsimCommand(*bus_, "click mouse"), "ok");
  const CliRun run = running.get();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("0x1131 cable profile-switched profile 1 stage 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0x0402 cable ignored"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0x0403 cable click: no click flash in this mode"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace lumvey::test
