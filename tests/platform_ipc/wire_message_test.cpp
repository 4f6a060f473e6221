// The wire form of messages and bus names: what another program may name, and how our
// own messages are named for it.
#include <gtest/gtest.h>

#include <string>

#include "platform/ipc/bus_names.h"
#include "platform/ipc/wire_message.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/registered_messages.h"
#include "platform/messages/system_messages.h"

namespace lumvey::ipc {
namespace {

TEST(WireMessage, TextsFromOtherProgramsAreCheckedBeforeUse) {
  const msg::AppMessageNumbers& app = msg::AppMessages();
  const std::vector<msg::MessageId> refused = DefaultRefusedMessages();
  struct Case {
    std::string text;
    WireStatus status;
    msg::MessageId message;
  };
  const std::vector<Case> cases = {
      {"LumveyQT512", WireStatus::kOk, app.softwareId},
      {"lumveyqt512", WireStatus::kOk, app.softwareId},  // names ignore letter case
      {"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", WireStatus::kOk, app.lightControlRequest},
      {"Game_Death", WireStatus::kOk, app.game[3]},
      {"1024", WireStatus::kOk, 1024},
      {"3093", WireStatus::kOk, 3093},
      {"0003093", WireStatus::kOk, 3093},
      {"49151", WireStatus::kOk, 49151},
      {"", WireStatus::kEmpty, 0},
      {std::string(kMaxMessageTextLength + 1, 'A'), WireStatus::kTooLong, 0},
      {"1023", WireStatus::kBadNumber, 0},   // system messages
      {"74", WireStatus::kBadNumber, 0},     // WM_COPYDATA: its lParam is a pointer
      {"0", WireStatus::kBadNumber, 0},
      {"49152", WireStatus::kBadNumber, 0},  // a registered number means nothing elsewhere
      {"65536", WireStatus::kBadNumber, 0},
      {"18446744073709551617", WireStatus::kBadNumber, 0},
      {"1145", WireStatus::kRefused, 0},     // wParam is a pointer to a menu record
      {"3400", WireStatus::kRefused, 0},     // lParam is a pointer to a device page
      {"WM_HOOK_KEY_SINGLEKEY_MSG", WireStatus::kRefused, 0},  // lParam is a hook record
      {"UWM_MOUSEMOVE_USER_MSG", WireStatus::kRefused, 0},
      {"NeverRegisteredAnywhere", WireStatus::kUnknownName, 0},
      {"-1024", WireStatus::kUnknownName, 0},
      {"+1024", WireStatus::kUnknownName, 0},
      {" 1024", WireStatus::kUnknownName, 0},
      {"0x400", WireStatus::kUnknownName, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const WireParse parse = ParseWireMessage(c.text, refused);
    EXPECT_EQ(parse.status, c.status);
    EXPECT_EQ(parse.message, c.message);
    EXPECT_FALSE(DescribeWireStatus(parse.status, c.text).empty());
  }
}

TEST(WireMessage, LookingUpANameNeverRegistersIt) {
  const std::wstring unknown = L"OnlyAStrangerUsesThis";
  EXPECT_EQ(ParseWireMessage("OnlyAStrangerUsesThis", {}).status, WireStatus::kUnknownName);
  for (msg::MessageId id = msg::kFirstRegisteredMessage; id <= msg::kLastRegisteredMessage; ++id) {
    const std::wstring name = msg::RegisteredMessageName(id);
    if (name.empty()) break;
    EXPECT_NE(name, unknown);
  }
}

TEST(WireMessage, OurMessagesTravelByNameOrDecimalNumber) {
  const msg::AppMessageNumbers& app = msg::AppMessages();
  EXPECT_EQ(BusMessage(app.lightControlRequest).Wire(), "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
  EXPECT_EQ(BusMessage(app.softwareId).Wire(), "LumveyQT512");
  EXPECT_EQ(BusMessage(msg::kOpenSettingsMessage).Wire(), "3093");
  EXPECT_EQ(BusMessage(L"Game_Start").Wire(), "Game_Start");
  // No wire form: system messages, and registered numbers nobody handed out.
  EXPECT_EQ(BusMessage(msg::WM_COPYDATA).Wire(), "");
  EXPECT_EQ(BusMessage(msg::kLastRegisteredMessage).Wire(), "");
  EXPECT_EQ(BusMessage(0x10000u).Wire(), "");
}

TEST(BusNames, ValidNamesAndTheirObjectPaths) {
  EXPECT_EQ(ObjectPathForBusName(kProgramBusName), "/org/lumvey/LumveyQT512");
  EXPECT_EQ(ObjectPathForBusName(kWorkToolBusName), "/org/lumvey/WorkTool");
  EXPECT_EQ(ObjectPathForBusName(kAudioRecordBusName), "/org/lumvey/QT512AudioRecord");
  EXPECT_EQ(ObjectPathForBusName("org.some-vendor.Tool"), "/org/some_vendor/Tool");  // no '-' in paths
  for (const std::string& bad : std::vector<std::string>{"", "single", ":1.42", "org..x", ".org.x", "org.x.", "org.1x", "org.x/y",
                                "org.x y", std::string(256, 'a') + ".b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsValidBusName(bad));
    EXPECT_EQ(ObjectPathForBusName(bad), "");
  }
}

}  // namespace
}  // namespace lumvey::ipc
