// lumveyctl as a user runs it: a real process against the simulated bus of this test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "sim_fixture.h"

namespace {

struct CliRun {
  int status = -1;
  std::string out;
};

CliRun Lumveyctl(const std::string& root, const std::string& args) {
  const std::string command = "LUMVEY_HID_ROOT='" + root + "' " LUMVEY_BIN_DIR "/lumveyctl " + args + " 2>&1";
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class LumveyctlTest : public lumvey::test::SimFixture {};

}  // namespace

TEST_F(LumveyctlTest, ListShowsTheKeyboardsCommandAndEventInterfaces) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  const CliRun run = Lumveyctl(root_, "list");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("&mi_01&col04 row=0 type=keyboard role=command usage_page=0xff1c usage=0x92"),
            std::string::npos) << run.out;
  EXPECT_NE(run.out.find("&mi_01&col03 row=1 type=keyboard role=event usage_page=0x000c usage=0x01"),
            std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("col02"), std::string::npos);  // the other collections are not ours
}

TEST_F(LumveyctlTest, CommandsPrintResultAndPayload) {
  ASSERT_TRUE(bus_->Plug("keyboard-receiver"));
  CliRun run = Lumveyctl(root_, "--device keyboard-receiver write-settings --addr 25 --hex '0a 0b 0c'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "result: 1\n");
  run = Lumveyctl(root_, "read-settings --device keyboard-receiver --addr 25 --len 3");
  EXPECT_EQ(run.out, "result: 1\ndata: 0a 0b 0c\n");

  // Key table length comes from the information block: 3 bytes per key slot.
  run = Lumveyctl(root_, "--device keyboard-receiver read-keytable");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.size(), std::string("result: 1\ndata: \n").size() + 312 * 3 - 1) << run.out;

  ASSERT_TRUE(bus_->SetPeripheralOn("keyboard-receiver", false));
  run = Lumveyctl(root_, "--device keyboard-receiver begin");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "result: -101\n");
}

TEST_F(LumveyctlTest, BadArgumentsAndMissingDevicesFailClearly) {
  ASSERT_TRUE(bus_->Plug("mouse"));
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--device keyboard info", "no keyboard is connected"},
      {"--device toaster info", "unknown device 'toaster'"},
      {"info", "exactly one of --device NAME or --path PATH"},
      {"--device mouse read-settings --addr 0", "missing --len"},
      {"--device mouse read-settings --addr 0x10000 --len 1", "--addr must be a number"},
      {"--device mouse write-macro --hex 0g", "--hex must be pairs of hex digits"},
      {"--device mouse write-macro --hex 012", "--hex must be pairs of hex digits"},
      {"--device mouse read-keytable --block-size 513", "--block-size must be a number"},
      {"--path '/nonexistent#vid_320f&pid_2000&mi_01&col04' power", "cannot open"},
      {"frobnicate", "unknown command 'frobnicate'"},
  };
  for (const auto& c : cases) {
    const CliRun run = Lumveyctl(root_, c.args);
    EXPECT_EQ(run.status, 2) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
  }
}
