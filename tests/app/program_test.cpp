// The program end to end: lumvey offscreen against the simulated keyboard, driven through
// its automation interface and its window messages on a private session bus.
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
  EXPECT_TRUE(Visible("keyboard_device_key_light"));
  EXPECT_TRUE(Visible("key_0"));
  // The selector option reads the keyboard (information block, layout, settings) and then
  // pushes preview frames: the page shows the profile's light mode.
  EXPECT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));
  ASSERT_TRUE(bus_->Unplug("keyboard"));
  EXPECT_TRUE(WaitUntil([&] { return Visible("No_device_Link"); }));
}

TEST_F(ProgramTest, ClosingHidesIntoTheTrayAndASecondCopyBringsItBack) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return Visible("device_select"); }));
  ASSERT_TRUE(Call("Click", {std::string("closebtn")}).ok);
  ASSERT_TRUE(WaitUntil([&] { return !Visible("device_select"); }));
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
