// lumveyctl as a user runs it: a real process against the simulated bus of this test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "device_link/commands.h"
#include "sim_fixture.h"

namespace {

struct CliRun {
  int status = -1;
  std::string out;  // standard output, then standard error
};

// Standard output, followed by standard error unless `errors` is false.
CliRun Lumveyctl(const std::string& root, const std::string& args, bool errors = true) {
  const std::string command =
      "LUMVEY_HID_ROOT='" + root + "' " LUMVEY_BIN_DIR "/lumveyctl " + args + (errors ? " 2>&1" : " 2>/dev/null");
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

// The program itself: its exit statuses and where its words go. (The commands' cases run
// in-process in tests/cli.)
TEST_F(LumveyctlTest, CommandsPrintResultsAndExplainFailures) {
  ASSERT_TRUE(bus_->Plug("keyboard-receiver"));
  CliRun run = Lumveyctl(root_, "--device keyboard-receiver write-settings --addr 25 --hex '0a 0b 0c'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "result: 1\n");
  run = Lumveyctl(root_, "read-settings --device=keyboard-receiver --addr=25 --len 3");
  EXPECT_EQ(run.out, "result: 1\ndata: 0a 0b 0c\n");

  // Key table length comes from the information block: 3 bytes per key slot.
  run = Lumveyctl(root_, "--device keyboard-receiver read-keytable");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.size(), std::string("result: 1\ndata: \n").size() + 312 * 3 - 1) << run.out;

  ASSERT_TRUE(bus_->SetPeripheralOn("keyboard-receiver", false));
  run = Lumveyctl(root_, "--device keyboard-receiver begin", false);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "result: -101\n");
}

TEST_F(LumveyctlTest, UsageOnStandardOutputOnlyWhenAskedFor) {
  CliRun run = Lumveyctl(root_, "--help", false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: lumveyctl COMMAND", 0), 0u) << run.out;
  run = Lumveyctl(root_, "", false);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  run = Lumveyctl(root_, "--device keyboard info");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "lumveyctl: no keyboard is connected (try 'lumveyctl list')\n");
}

// Twenty `lumveyctl profile new` started together, as scripts do: every one is kept, with
// its own identifier and its own file. And an export to /dev/stdout (a pipe here) streams
// the profile instead of replacing the node.
TEST_F(LumveyctlTest, ProfileCommandsShareTheDataFolderSafely) {
  const std::string data = root_ + "/data";
  const std::string env = "XDG_DATA_HOME='" + data + "' LUMVEY_DEFAULT_DATA='" LUMVEY_SOURCE_DIR "/DefaultData' ";
  const std::string program = env + LUMVEY_BIN_DIR "/lumveyctl profile ";
  const auto run = [](const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) out += "(failed)";
    return out;
  };
  EXPECT_EQ(run("for i in $(seq 20); do (" + program + "new --device keyboard >/dev/null 2>&1 || echo failed) & done; wait"),
            "");  // every one succeeded

  const std::string list = run(program + "list --device keyboard");
  size_t entries = 0;
  for (size_t at = 0; (at = list.find('\n', at)) != std::string::npos; ++at) ++entries;
  EXPECT_EQ(entries, 21u) << list;  // profile1 from the first use, then twenty new ones
  size_t files = 0;
  for (const auto& f : std::filesystem::directory_iterator(data + "/LumveyQT512/keyboard")) {
    files += f.path().extension() == ".Json";
  }
  EXPECT_EQ(files, 21u);

  const std::string json = run(program + "export /dev/stdout --device keyboard");
  EXPECT_EQ(json.rfind("{\r\n", 0), 0u) << json;  // the profile itself, then nothing else
  EXPECT_EQ(json.find("(failed)"), std::string::npos);
  EXPECT_NE(json.find("\"profilename\" : \"profile"), std::string::npos) << json;
}


// A device that cannot be opened: lumveyctl says why, in the HID layer's words.
TEST_F(LumveyctlTest, SaysWhyADeviceCannotBeOpened) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  const CliRun run = Lumveyctl(root_, "power --path '" + root_ + "/dev/hidraw99#vid_320f&pid_50f6&mi_01&col04'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("lumveyctl: cannot open " + root_ + "/dev/hidraw99#"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("does not exist"), std::string::npos) << run.out;
}

// Another program keeps the keyboard in a transaction: lumveyctl says it waits, gives up
// after its bounded wait with a clear message and exit status 1, and sends nothing.
TEST_F(LumveyctlTest, WaitsForItsTurnThenGivesUpClearly) {
  auto& program = Attach("keyboard");
  ASSERT_EQ(lumvey::link::BeginTransaction(program), lumvey::link::kOk);
  bus_->ClearWireLog();
  const CliRun run = Lumveyctl(root_, "power --device keyboard");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("lumveyctl: the device is in use by another program; waiting"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("lumveyctl: another program kept the device busy"), std::string::npos) << run.out;
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(lumvey::link::EndTransaction(program), lumvey::link::kOk);
  EXPECT_EQ(Lumveyctl(root_, "power --device keyboard").status, 0);
}
