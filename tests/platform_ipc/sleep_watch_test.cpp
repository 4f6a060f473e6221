// Sleep notices: logind's PrepareForSleep becomes WM_POWERBROADCAST for the window, only
// when logind sends it; without a system bus nothing happens.
#include "ipc_test_support.h"
#include "platform/ipc/bus_client.h"
#include "platform/ipc/sleep_watch.h"
#include "platform/messages/system_messages.h"

namespace lumvey::ipc::testing {
namespace {

const std::string kPath = "/org/freedesktop/login1";
const std::string kManager = "org.freedesktop.login1.Manager";

TEST(SleepWatch, PrepareForSleepFromLogindBecomesPowerBroadcast) {
  App();
  RecordingWindow window;
  // The private bus stands in for the system bus; a client there plays logind.
  SleepWatch watch(window.Hwnd(), PrivateBusAddress());
  ASSERT_TRUE(watch.Listening());
  auto logind = BusClient::Connect();
  auto impostor = BusClient::Connect();
  ASSERT_TRUE(logind && impostor);
  ASSERT_TRUE(logind->RequestName("org.freedesktop.login1"));

  // Only logind is believed.
  ASSERT_TRUE(impostor->EmitSignal(kPath, kManager, "PrepareForSleep", {true}));
  ASSERT_TRUE(logind->EmitSignal(kPath, kManager, "PrepareForSleep", {true}));
  ASSERT_TRUE(logind->EmitSignal(kPath, kManager, "PrepareForSleep", {false}));
  ASSERT_TRUE(window.WaitForCount(2));
  ASSERT_TRUE(window.Fence());
  const std::vector<msg::Message> seen = window.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, msg::WM_POWERBROADCAST);
  EXPECT_EQ(seen[0].wParam, msg::PBT_APMSUSPEND);
  EXPECT_EQ(seen[1].message, msg::WM_POWERBROADCAST);
  EXPECT_EQ(seen[1].wParam, msg::PBT_APMRESUMEAUTOMATIC);
}

TEST(SleepWatch, WithoutASystemBusItQuietlyDoesNothing) {
  App();
  RecordingWindow window;
  // The test program points the system bus at an address where nothing listens.
  SleepWatch watch(window.Hwnd());
  EXPECT_FALSE(watch.Listening());
  SleepWatch elsewhere(window.Hwnd(), "unix:path=/nonexistent/bus");
  EXPECT_FALSE(elsewhere.Listening());
}

}  // namespace
}  // namespace lumvey::ipc::testing
