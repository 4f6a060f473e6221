// The program and lumveyctl on one simulated keyboard at once. Every reader of a node gets
// every answer, so without taking turns each took the other's: the window showed a wrong
// battery level and `lumveyctl show` printed a wrong state with exit status 0.
#include <sys/wait.h>

#include <cstdio>
#include <set>

#include "sim/firmware_model.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

using sim::Memory;

struct CliRun {
  int status = -1;
  std::string out;  // standard output, then standard error
};

// lumveyctl with the fixture's environment (device tree, data and runtime folders).
CliRun Lumveyctl(const std::string& args) {
  CliRun run;
  FILE* pipe = popen((LUMVEY_BIN_DIR "/lumveyctl " + args + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char two[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    s += (i ? " " : "") + std::string(two);
  }
  return s;
}

class SharedDeviceTest : public ProgramFixture {};

// `lumveyctl show` again and again while the program reads the keyboard and polls its
// power: every show is the keyboard's state, the window never shows a battery level the
// keyboard did not give, and nobody writes the keyboard's settings.
TEST_F(SharedDeviceTest, ProgramAndLumveyctlTakeTurnsOnOneKeyboard) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return Visible("device_select"); }));
  ASSERT_TRUE(WaitUntil([&] { return Text("device_power_value") == "80%"; })) << Text("device_power_value");
  const auto settings = bus_->Keyboard().Read(Memory::kSettings);
  const std::string info = "\"info\":\"" + Hex(bus_->Keyboard().Read(Memory::kInfo)) + "\"";

  // A level of its own from now on: the program's next poll (every 5 s) reads it.
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kPower, 0, {77, 2, 0, 0, 77, 0}));
  const uint32_t polls = bus_->Keyboard().CommandCount(0x1A);
  std::vector<CliRun> runs;
  std::set<std::string> shown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((runs.size() < 8 || bus_->Keyboard().CommandCount(0x1A) == polls) &&
         std::chrono::steady_clock::now() < deadline) {
    runs.push_back(Lumveyctl("show --device keyboard --json"));
    shown.insert(Text("device_power_value"));
  }
  ASSERT_GT(bus_->Keyboard().CommandCount(0x1A), polls) << "the program did not poll the power meanwhile";
  EXPECT_TRUE(WaitUntil([&] { return Text("device_power_value") == "77%"; }, std::chrono::seconds(5)))
      << Text("device_power_value");
  for (const std::string& level : shown) EXPECT_TRUE(level == "80%" || level == "77%") << level;

  ASSERT_GE(runs.size(), 8u);
  EXPECT_EQ(runs[0].status, 0) << runs[0].out;
  EXPECT_NE(runs[0].out.find(info), std::string::npos) << runs[0].out;
  EXPECT_NE(runs[0].out.find("\"activeProfile\":0"), std::string::npos) << runs[0].out;
  EXPECT_NE(runs[0].out.find("\"SelectItem\":1"), std::string::npos) << runs[0].out;
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].status, 0) << "show " << i << ": " << runs[i].out;
    EXPECT_EQ(runs[i].out, runs[0].out) << "show " << i;
  }
  EXPECT_EQ(bus_->Keyboard().Read(Memory::kSettings), settings);
  EXPECT_EQ(bus_->Keyboard().Read(Memory::kPower)[0], 77);
}

}  // namespace
}  // namespace lumvey::test
