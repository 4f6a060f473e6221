// org.lumvey.Automation: each call reaches the program's target with its arguments, the
// answers come back typed, and refusals come back as D-Bus errors.
#include <string>
#include <vector>

#include "ipc_test_support.h"
#include "platform/ipc/automation_service.h"
#include "platform/ipc/bus_client.h"
#include "platform/ipc/program_bus.h"

namespace lumvey::ipc::testing {
namespace {

// std::string copies of the bus name and interface, as the client call takes std::string.
const std::string kName(kProgramBusName);
const std::string kIface(kAutomationInterface);

// Records each call as text; controls named "hidden_*" refuse as a hidden control would,
// "silent_*" answer without the value the call needs.
class RecordingTarget : public IAutomationTarget {
 public:
  // Public so each test can clear the log and compare it after a call.
  std::vector<std::string> calls;

  AutomationReply Click(const std::string& c) override { return Note("Click " + c, c); }
  AutomationReply SelectItem(const std::string& c, int32_t i) override {
    return Note("SelectItem " + c + " " + std::to_string(i), c);
  }
  AutomationReply SetSelected(const std::string& c, bool on) override {
    return Note("SetSelected " + c + (on ? " 1" : " 0"), c);
  }
  AutomationReply SetText(const std::string& c, const std::string& t) override {
    return Note("SetText " + c + " " + t, c);
  }
  AutomationReply SetValue(const std::string& c, int32_t v) override {
    return Note("SetValue " + c + " " + std::to_string(v), c);
  }
  // Reading calls attach a value of a fixed type: text for Text, true for IsVisible and
  // Screenshot, false for IsSelected, -42 for Value.
  AutomationReply Text(const std::string& c) override { return Note("Text " + c, c, std::string("text of " + c)); }
  AutomationReply IsVisible(const std::string& c) override { return Note("IsVisible " + c, c, true); }
  AutomationReply IsSelected(const std::string& c) override { return Note("IsSelected " + c, c, false); }
  AutomationReply Value(const std::string& c) override { return Note("Value " + c, c, int32_t{-42}); }
  AutomationReply Screenshot(const std::string& p) override { return Note("Screenshot " + p, p, true); }
  AutomationReply Key(const std::string& k, bool down) override {
    return Note("Key " + k + (down ? " down" : " up"), k);
  }
  AutomationReply Quit() override { return Note("Quit", ""); }
  AutomationReply AnswerFileDialog(const std::string& p) override { return Note("AnswerFileDialog " + p, p); }

 private:
  // The call is logged before the control name is checked, so a refused call still appears in
  // `calls`.
  AutomationReply Note(std::string call, const std::string& control,
                       std::variant<std::monostate, bool, int32_t, std::string> value = {}) {
    calls.push_back(std::move(call));
    // rfind with position 0 matches only at the start, a prefix test: "hidden_btn" gives a failed
    // reply with the message "control hidden_btn is hidden".
    if (control.rfind("hidden_", 0) == 0) return {false, "control " + control + " is hidden", {}};
    // A default reply carries no value, and RefusalsComeBackAsDBusErrors expects reading calls
    // answered this way to fail.
    if (control.rfind("silent_", 0) == 0) return {};
    return {true, "", std::move(value)};
  }
};

// Each test gets a program bus opened on the recording window and a separate client connection to
// call it through.
class AutomationBus : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ProgramBusOptions options;
    options.window = window_.Hwnd();
    ProgramBusResult opened = ProgramBus::Open(options);
    // A failed open stops the test here and prints the bus error.
    ASSERT_EQ(opened.status, BusStatus::kOk) << opened.error;
    bus_ = std::move(opened.bus);
    client_ = BusClient::Connect();
    ASSERT_TRUE(client_);
  }

  BusReply Call(const std::string& method, std::vector<BusValue> args, const std::string& iface = kIface) {
    return OffThread([&] { return client_->CallProgram(kName, iface, method, args); });
  }

  RecordingWindow window_;
  std::unique_ptr<ProgramBus> bus_;
  std::unique_ptr<BusClient> client_;
  // The target outlives each test body's AutomationService, which is built on the stack inside the
  // test.
  RecordingTarget target_;
};

TEST_F(AutomationBus, EveryCallReachesTheTargetAndAnswersWithItsType) {
  // The service answers automation calls only while this object lives.
  AutomationService service(*bus_, target_);
  struct Case {
    std::string method;
    std::vector<BusValue> args;
    std::string call;
    std::vector<BusValue> answer;
  };
  const std::vector<Case> cases = {
      {"Click", {std::string("closebtn")}, "Click closebtn", {}},
      {"SelectItem", {std::string("lang_combo"), std::int32_t{3}}, "SelectItem lang_combo 3", {}},
      {"SetSelected", {std::string("light_check"), true}, "SetSelected light_check 1", {}},
      {"SetText", {std::string("name_edit"), std::string("Profil \xc3\xa9t\xc3\xa9")},
       "SetText name_edit Profil \xc3\xa9t\xc3\xa9", {}},
      {"SetValue", {std::string("DPI_slider_1"), std::int32_t{-7}}, "SetValue DPI_slider_1 -7", {}},
      {"Text", {std::string("title")}, "Text title", {std::string("text of title")}},
      {"IsVisible", {std::string("No_device_Link")}, "IsVisible No_device_Link", {true}},
      {"IsSelected", {std::string("opt")}, "IsSelected opt", {false}},
      {"Value", {std::string("slider")}, "Value slider", {std::int32_t{-42}}},
      {"Screenshot", {std::string("/tmp/shot.png")}, "Screenshot /tmp/shot.png", {true}},
      {"Key", {std::string("KEY_LEFTCTRL"), false}, "Key KEY_LEFTCTRL up", {}},
      {"Quit", {}, "Quit", {}},
      {"AnswerFileDialog", {std::string("/tmp/p.json")}, "AnswerFileDialog /tmp/p.json", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Cleared per case, so each bus call must cause exactly one target call with the expected
    // text.
    target_.calls.clear();
    BusReply reply = Call(c.method, c.args);
    ASSERT_TRUE(reply.ok) << reply.errorName << ": " << reply.errorMessage;
    EXPECT_EQ(target_.calls, std::vector<std::string>{c.call});
    // Action calls answer with no values, and reading calls answer with one value of the type the
    // target gave.
    EXPECT_EQ(reply.values, c.answer);
  }
}

TEST_F(AutomationBus, RefusalsComeBackAsDBusErrors) {
  AutomationService service(*bus_, target_);
  const std::string error(kAutomationError);

  BusReply hidden = Call("Click", {std::string("hidden_btn")});
  EXPECT_FALSE(hidden.ok);
  // A refusal's message passes through unchanged under the automation error name.
  EXPECT_EQ(hidden.errorName, error);
  EXPECT_EQ(hidden.errorMessage, "control hidden_btn is hidden");

  // A reading call answered without its value is an error, not a made-up default.
  for (const char* method : {"Text", "IsVisible", "Value"}) {
    // The silent_ prefix makes the target reply with no value, so each of these reading calls must
    // fail.
    BusReply silent = Call(method, {std::string("silent_label")});
    EXPECT_FALSE(silent.ok) << method;
    EXPECT_EQ(silent.errorName, error);
  }

  // Oversized texts and wrong arguments never reach the target.
  target_.calls.clear();
  // One byte over kMaxAutomationText is rejected before the target sees it.
  BusReply huge = Call("SetText", {std::string("name_edit"), std::string(kMaxAutomationText + 1, 'x')});
  EXPECT_FALSE(huge.ok);
  EXPECT_EQ(huge.errorName, error);
  BusReply wrongArgs = Call("SetValue", {std::string("slider"), std::string("7")});
  // A string where an int32 belongs gets the standard D-Bus InvalidArgs error.
  EXPECT_EQ(wrongArgs.errorName, "org.freedesktop.DBus.Error.InvalidArgs");
  BusReply unknown = Call("Drag", {std::string("slider")});
  EXPECT_EQ(unknown.errorName, "org.freedesktop.DBus.Error.UnknownMethod");
  // The log was cleared after the silent calls, so this shows that none of the last three calls
  // reached the target.
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(AutomationBus, ServedOnlyWhileTheServiceLives) {
  // Before any service exists, the automation call fails.
  BusReply before = Call("Click", {std::string("closebtn")});
  EXPECT_FALSE(before.ok);
  {
    AutomationService service(*bus_, target_);
    // Introspection shows the automation interface, an evdev_key_name string argument, and the
    // window messages interface side by side.
    BusReply introspection = Call("Introspect", {}, "org.freedesktop.DBus.Introspectable");
    ASSERT_TRUE(introspection.ok);
    const std::string xml = std::get<std::string>(introspection.values.at(0));
    EXPECT_NE(xml.find("org.lumvey.Automation"), std::string::npos);
    EXPECT_NE(xml.find("<arg name=\"evdev_key_name\" type=\"s\" direction=\"in\"/>"), std::string::npos);
    EXPECT_NE(xml.find("org.lumvey.WindowMessages"), std::string::npos);
    EXPECT_TRUE(Call("Click", {std::string("closebtn")}).ok);
  }
  // Once the service is destroyed, the same call fails again.
  BusReply after = Call("Click", {std::string("closebtn")});
  EXPECT_FALSE(after.ok);
  // Window messages go on as before.
  BusReply post = Call("PostMessage", {std::string("3093"), std::int64_t{0}, std::int64_t{0}},
                       std::string(kWindowMessagesInterface));
  // The window messages interface keeps working after the automation service has gone.
  EXPECT_TRUE(post.ok) << post.errorMessage;
  // Only the Click made while the service lived reached the target, and introspection and
  // PostMessage add nothing to the log.
  EXPECT_EQ(target_.calls, std::vector<std::string>{"Click closebtn"});
}

}  // namespace
}  // namespace lumvey::ipc::testing
