// The program end to end: lumvey offscreen against the simulated keyboard, driven through
// its automation interface and its window messages on a private session bus.
#include <fstream>
#include <iterator>
#include <span>

#include "platform/ipc/bus_client.h"
#include "platform/ipc/program_bus.h"
#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

constexpr const char* kLightControlRequest = "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";

class ProgramTest : public ProgramFixture {};

TEST_F(ProgramTest, AKeyboardArrivingShowsItsPageAndLeavingShowsTheOverlay) {
  StartProgram();
  // No device: the window is shown after the first scan, with the overlay.
  ASSERT_TRUE(WaitUntil([&] { return Visible("No_device_Link"); }));
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_TRUE(WaitUntil([&] { return !Visible("No_device_Link") && Visible("device_select"); }));
  EXPECT_TRUE(WaitUntil([&] { return Visible("keyboard_device_key_light"); }));
  EXPECT_TRUE(Visible("key_0"));
  // The selector option reads the keyboard (information block, layout, settings) and then
  // pushes preview frames: the page shows the profile's light mode.
  EXPECT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));
  ASSERT_TRUE(bus_->Unplug("keyboard"));
  EXPECT_TRUE(WaitUntil([&] { return Visible("No_device_Link"); }));
}

// While the machine sleeps the window acts on no device message; a keyboard plugged in
// meanwhile is attached when it wakes rather than lost. The private bus plays the system bus
// and a client on it plays logind; the program's trace tells when it ignored the keyboard.
TEST_F(ProgramTest, AKeyboardPluggedInDuringSleepIsIgnoredThenArrivesOnWaking) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", std::getenv("DBUS_SESSION_BUS_ADDRESS"), 1);
  StartTracedProgram();
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  ASSERT_TRUE(WaitUntil([&] { return Visible("No_device_Link"); }));
  auto logind = ipc::BusClient::Connect(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_NE(logind, nullptr);
  ASSERT_TRUE(logind->RequestName("org.freedesktop.login1"));
  const std::string path = "/org/freedesktop/login1", manager = "org.freedesktop.login1.Manager";
  ASSERT_TRUE(logind->EmitSignal(path, manager, "PrepareForSleep", {true}));
  // The keyboard is plugged in only once the program knows it sleeps.
  ASSERT_TRUE(WaitUntil([&] { return Traced("asleep: device messages wait for the wake"); }));
  ASSERT_TRUE(bus_->Plug("keyboard"));
  auto ignored = [&] { return Traced("asleep: device message ignored"); };
  ASSERT_TRUE(WaitUntil(ignored));
  EXPECT_TRUE(Visible("No_device_Link"));
  EXPECT_EQ(bus_->Keyboard().CommandCount(0x05), 0u);

  ASSERT_TRUE(logind->EmitSignal(path, manager, "PrepareForSleep", {false}));
  EXPECT_TRUE(WaitUntil([&] { return !Visible("No_device_Link") && Visible("keyboard_device_key_light"); }));
  EXPECT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));
}

TEST_F(ProgramTest, ClosingHidesIntoTheTrayAndASecondCopyBringsItBack) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  StartTracedProgram();
  // The keyboard arrives as two interfaces, and each arrival shows the window: closing it
  // between the two would see it come back.
  ASSERT_TRUE(WaitUntil([&] { return Traced("notification interface arrived: keyboard"); })) << TraceText();
  ASSERT_TRUE(WaitUntil([&] { return Visible("device_select"); }));
  // A message box (a slow device's answer under load may raise one) has a "closebtn" of its
  // own and takes the first click: click until the window itself is hidden, as a user would.
  ASSERT_TRUE(WaitUntil([&] {
    Call("Click", {std::string("closebtn")});
    return WaitUntil([&] { return !Visible("device_select"); }, std::chrono::seconds(2));
  }));
  // Still running: it answers.
  EXPECT_TRUE(client_->HasOwner(ipc::kProgramBusName));
  const pid_t second = Spawn({});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(WaitUntil([&] { return Visible("device_select"); }));
}

TEST_F(ProgramTest, LightControlRequestsNeedWParamOne) {
  StartProgram();
  const std::string before = Text("control_light_status");
  ASSERT_TRUE(Message("SendMessage", kLightControlRequest, 2, 0).ok);
  EXPECT_EQ(Text("control_light_status"), before);
  ASSERT_TRUE(Message("SendMessage", kLightControlRequest, 1, 0).ok);
  EXPECT_EQ(Text("control_light_status"), "不控制灯光");
  ASSERT_TRUE(Message("SendMessage", kLightControlRequest, 1, 1).ok);
  EXPECT_EQ(Text("control_light_status"), "控制灯光");
  // Names nobody registered and numbers below the private range are refused.
  EXPECT_FALSE(Message("PostMessage", "{no-such-message}", 1, 1).ok);
  EXPECT_FALSE(Message("PostMessage", "2", 0, 0).ok);
}

TEST_F(ProgramTest, AutomationRefusesWhatAUserCouldNotDo) {
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return Visible("No_device_Link"); }));
  // The keyboard page is not shown while no keyboard is there.
  const auto hidden = Call("Click", {std::string("key_0")});
  EXPECT_FALSE(hidden.ok);
  EXPECT_EQ(hidden.errorName, std::string(ipc::kAutomationError));
  EXPECT_FALSE(Call("Click", {std::string("no_such_control")}).ok);
}

TEST_F(ProgramTest, ExitFromTheTrayMenuEndsTheProgramCleanly) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return Visible("device_select"); }));
  ASSERT_TRUE(Call("Quit", {}).ok);
  EXPECT_EQ(WaitExit(programPid_), 0);
  programPid_ = -1;
}

}  // namespace
}  // namespace lumvey::test

namespace lumvey::test {
namespace {

class ProgramMessagesTest : public ProgramFixture {};

// A stand-in for the WorkTool program: it owns the name and records the block it gets.
TEST_F(ProgramMessagesTest, WorkToolGetsTheDeviceTableBlock) {
  ipc::ProgramBusOptions options;
  options.busName = std::string(ipc::kWorkToolBusName);
  options.busAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  auto workTool = ipc::ProgramBus::Open(options);
  ASSERT_EQ(workTool.status, ipc::BusStatus::kOk) << workTool.error;
  std::vector<uint8_t> block;
  int64_t dwData = -1;
  workTool.bus->SetCopyDataHandler([&](int64_t, int64_t d, std::span<const uint8_t> bytes) {
    dwData = d;
    block.assign(bytes.begin(), bytes.end());
    return int64_t{1};
  });
  StartProgram();
  ASSERT_TRUE(Message("PostMessage", "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}", 0, 0).ok);
  ASSERT_TRUE(WaitUntil([&] { return !block.empty(); }));
  EXPECT_EQ(dwData, 5);
  ASSERT_EQ(block.size(), 1024u);
  auto at = [&](size_t i) {
    return uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
           uint32_t(block[4 * i + 3]) << 24;
  };
  const uint32_t expected[] = {2, 3, 0, 2, 4,  0x320F, 0x2000, 2, 0x320F, 0x50F6, 1,
                               0x320F, 0x1004, 3, 0x0C76, 0x1630, 7};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(at(i), expected[i]) << "value " << i;
  for (size_t i = 4 * std::size(expected); i < block.size(); ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
}

// Arrivals and removals are the detection thread's: other programs cannot fake them.
TEST_F(ProgramMessagesTest, DeviceMessagesFromOtherProgramsAreRefused) {
  StartProgram();
  EXPECT_FALSE(Message("SendMessage", "3090", 0, 0).ok);
  EXPECT_FALSE(Message("SendMessage", "3091", 0, 0).ok);
}

}  // namespace
}  // namespace lumvey::test
