// A program on the session bus: owning its name, window messages from other programs
// reaching the window's queue, answers coming back, refusals for what cannot be trusted,
// copy-data blocks, and broadcasts between programs.
#include <algorithm>
#include <string>
#include <vector>

#include "ipc_test_support.h"
#include "platform/ipc/bus_client.h"
#include "platform/ipc/program_bus.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/system_messages.h"

namespace lumvey::ipc::testing {
namespace {

// Kept as strings for the CallProgram and EmitSignal calls below.
const std::string kIface(kWindowMessagesInterface);
const std::string kName(kProgramBusName);

// On any status but kOk the test fails with the bus's error text, yet result.bus is still
// returned, so callers check the pointer themselves.
std::unique_ptr<ProgramBus> OpenBus(msg::Hwnd window, std::string name = kName,
                                    std::vector<msg::MessageId> alsoRefused = {}) {
  // The bus is served by the main thread's Qt event loop, which needs the application object
  // first.
  App();
  ProgramBusOptions options;
  options.busName = std::move(name);
  options.window = window;
  options.alsoRefused = std::move(alsoRefused);
  ProgramBusResult result = ProgramBus::Open(std::move(options));
  EXPECT_EQ(result.status, BusStatus::kOk) << result.error;
  return std::move(result.bus);
}

std::unique_ptr<BusClient> Client() {
  App();
  auto client = BusClient::Connect();
  EXPECT_NE(client, nullptr);
  return client;
}

// One call from another program, made off the main thread so the bus can answer it.
BusReply CallOffThread(BusClient& client, const std::string& method, std::vector<BusValue> args,
                       const std::string& busName = kName) {
  // The call blocks until the answer comes, and the answer can only be produced by this thread's
  // event loop; OffThread runs the call elsewhere while this thread pumps.
  return OffThread([&] { return client.CallProgram(busName, kIface, method, args); });
}

// The three arguments of PostMessage, SendMessage and Broadcast: the message as a name or a
// decimal number, then wParam and lParam as 64-bit integers.
std::vector<BusValue> Words(const std::string& message, std::int64_t w, std::int64_t l) {
  return {message, w, l};
}

TEST(ProgramBus, OwnsItsNameAndASecondCopyCannot) {
  RecordingWindow window;
  auto first = OpenBus(window.Hwnd());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->BusName(), kName);
  EXPECT_TRUE(first->HasOwner(kName));

  ProgramBusOptions options;
  options.window = window.Hwnd();
  // Default options ask for kName again, which first still owns.
  ProgramBusResult second = ProgramBus::Open(options);
  EXPECT_EQ(second.status, BusStatus::kNameTaken);
  EXPECT_EQ(second.bus, nullptr);

  options.busName = "not a name";
  EXPECT_EQ(ProgramBus::Open(options).status, BusStatus::kInvalidName);

  first.reset();  // the name is released with the bus
  auto client = Client();
  // Checked from a separate connection, since first no longer exists.
  EXPECT_FALSE(client->HasOwner(kName));
  auto third = OpenBus(window.Hwnd());
  EXPECT_TRUE(third);
}

TEST(ProgramBus, PostMessageByNameAndByNumberReachesTheWindowQueue) {
  const msg::AppMessageNumbers& app = msg::AppMessages();
  RecordingWindow window;
  auto bus = OpenBus(window.Hwnd());
  auto client = Client();

  // A name is resolved to its message number; "LumveyQT512" is expected to arrive as
  // app.softwareId.
  BusReply byName = CallOffThread(*client, "PostMessage", Words("LumveyQT512", 0, 1));
  ASSERT_TRUE(byName.ok) << byName.errorMessage;
  EXPECT_TRUE(byName.values.empty());
  // A decimal string is the message number itself, 3093 here; the negative lParam keeps its sign.
  BusReply byNumber = CallOffThread(*client, "PostMessage", Words("3093", 7, -2));
  ASSERT_TRUE(byNumber.ok) << byNumber.errorMessage;
  // A wParam with the top bit set keeps all 64 bits.
  BusReply wide = CallOffThread(*client, "PostMessage", Words("{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", -1, 1));
  ASSERT_TRUE(wide.ok) << wide.errorMessage;

  // Posted messages are queued for the UI thread, so all three are awaited before reading; the
  // checks below rely on posting order.
  ASSERT_TRUE(window.WaitForCount(3));
  const std::vector<msg::Message> seen = window.Seen();
  EXPECT_EQ(seen[0].message, app.softwareId);
  EXPECT_EQ(seen[0].wParam, 0u);
  EXPECT_EQ(seen[0].lParam, 1);
  EXPECT_EQ(seen[1].message, 3093u);
  EXPECT_EQ(seen[1].wParam, 7u);
  EXPECT_EQ(seen[1].lParam, -2);
  EXPECT_EQ(seen[2].message, app.lightControlRequest);
  EXPECT_EQ(seen[2].wParam, ~msg::WParam{0});
}

TEST(ProgramBus, SendMessageAnswersWithTheWindowProcedureResult) {
  auto client = Client();
  // Both placements: on the bus's own thread the send is handled while that thread pumps, on a UI
  // thread it crosses threads and waits for the answer.
  for (bool windowOnBusThread : {false, true}) {
    SCOPED_TRACE(windowOnBusThread ? "window on the bus's thread" : "window on a UI thread");
    RecordingWindow window(windowOnBusThread);
    auto bus = OpenBus(window.Hwnd());
    BusReply reply = CallOffThread(*client, "SendMessage", Words("{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", 1, 5));
    ASSERT_TRUE(reply.ok) << reply.errorMessage;
    ASSERT_EQ(reply.values.size(), 1u);
    // The recording window answers w*1000+l: 1*1000+5 = 1005.
    EXPECT_EQ(std::get<std::int64_t>(reply.values[0]), 1005);
    EXPECT_EQ(window.Count(), 1u);  // sent, not queued: handled before the reply
  }
}

TEST(ProgramBus, MessagesThatCannotBeTrustedAreRefusedAndNeverReachTheWindow) {
  RecordingWindow window;
  // The program adds its own pointer-carrying private messages to the refused ones.
  auto bus = OpenBus(window.Hwnd(), kName, {3500});
  auto client = Client();
  const std::string badMessage(kBadMessageError);
  struct Case {
    std::string method;
    std::vector<BusValue> args;
    std::string error;
  };
  // Each case but the last three has the right argument types and must come back as
  // kBadMessageError; two have int32 words or too few arguments, and one names a method the
  // interface lacks, which yield the standard D-Bus errors.
  const std::vector<Case> cases = {
      {"PostMessage", Words("", 0, 0), badMessage},
      {"PostMessage", Words(std::string(kMaxMessageTextLength + 1, 'A'), 0, 0), badMessage},
      {"SendMessage", Words("NoSuchMessageAnywhere", 0, 0), badMessage},
      {"SendMessage", Words("1023", 0, 0), badMessage},
      {"PostMessage", Words("74", 0, 0), badMessage},          // WM_COPYDATA by number
      {"PostMessage", Words("49152", 0, 0), badMessage},       // registered range by number
      {"PostMessage", Words("70000", 0, 0), badMessage},       // outside the message space
      {"SendMessage", Words("1145", 0, 0x1000), badMessage},   // a pointer in wParam
      {"PostMessage", Words("3400", 1, 0x1000), badMessage},   // a pointer in lParam
      {"PostMessage", Words("3500", 1, 0x1000), badMessage},   // refused by the program
      {"PostMessage", Words("WM_HOOK_KEY_KBMACRO_MSG", 0x100, 0x7fff0000), badMessage},
      {"PostMessage", {std::string("3093"), std::int32_t{1}, std::int32_t{2}},
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"SendMessage", {std::string("3093")}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"NoSuchMethod", Words("3093", 0, 0), "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 40 characters so the over-long name stays readable; the empty check
    // guards std::get.
    SCOPED_TRACE(c.method + " " + (c.args.empty() ? "" : std::get<std::string>(c.args[0]).substr(0, 40)));
    BusReply reply = CallOffThread(*client, c.method, c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.errorName, c.error) << reply.errorMessage;
    EXPECT_FALSE(reply.errorMessage.empty());
  }
  // A wrongly accepted PostMessage could still be queued when the refusals return; the fence waits
  // until everything posted before it is handled, so a count of 0 shows none got through.
  ASSERT_TRUE(window.Fence());
  EXPECT_EQ(window.Count(), 0u);
}

TEST(ProgramBus, AWindowThatIsGoneIsReportedToTheCaller) {
  RecordingWindow window;
  auto bus = OpenBus(window.Hwnd());
  auto client = Client();
  // Destroy returns only once the window is gone, so both calls below meet a dead window.
  window.Destroy();
  for (const char* method : {"PostMessage", "SendMessage"}) {
    BusReply reply = CallOffThread(*client, method, Words("3093", 0, 0));
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.errorName, std::string(kNoWindowError));
  }
}

TEST(ProgramBus, CopyDataGoesToTheHandlerWithinItsBound) {
  RecordingWindow window;
  auto bus = OpenBus(window.Hwnd());
  auto client = Client();

  // Without a handler the block is not processed: 0, like an unhandled WM_COPYDATA.
  BusReply unhandled = CallOffThread(*client, "CopyData", {std::int64_t{1}, std::int64_t{2}, std::vector<std::uint8_t>{1}});
  ASSERT_TRUE(unhandled.ok) << unhandled.errorMessage;
  EXPECT_EQ(std::get<std::int64_t>(unhandled.values.at(0)), 0);

  struct Got {
    std::int64_t wParam = 0, dwData = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Got> got;
  // The handler keeps a copy of each block, since the span is only used during the call; its
  // return value becomes the call's single answer.
  bus->SetCopyDataHandler([&](std::int64_t w, std::int64_t dw, std::span<const std::uint8_t> bytes) {
    got.push_back({w, dw, {bytes.begin(), bytes.end()}});
    return std::int64_t{77};
  });

  std::vector<std::uint8_t> block(1024);
  // A varying pattern (i*7 cut to a byte, e.g. i=40 gives 280-256 = 24) makes reordered or
  // truncated bytes visible in the comparison.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  BusReply reply = CallOffThread(*client, "CopyData", {std::int64_t{42}, std::int64_t{5}, block});
  ASSERT_TRUE(reply.ok) << reply.errorMessage;
  EXPECT_EQ(std::get<std::int64_t>(reply.values.at(0)), 77);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 42);
  EXPECT_EQ(got[0].dwData, 5);
  EXPECT_EQ(got[0].bytes, block);

  // The bound itself is accepted, one byte more is not and never reaches the handler.
  BusReply atBound = CallOffThread(
      *client, "CopyData", {std::int64_t{0}, std::int64_t{1}, std::vector<std::uint8_t>(kMaxCopyDataBytes, 0xAB)});
  EXPECT_TRUE(atBound.ok) << atBound.errorMessage;
  BusReply over = CallOffThread(
      *client, "CopyData", {std::int64_t{0}, std::int64_t{1}, std::vector<std::uint8_t>(kMaxCopyDataBytes + 1, 0xAB)});
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.errorName, std::string(kTooLargeError));
  // Two calls reached the handler: the 1024-byte block and the one exactly at the bound.
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(got.back().bytes.size(), kMaxCopyDataBytes);
}

TEST(ProgramBus, OutgoingCallsReachAnotherProgram) {
  // The main program (here: sending only) and a stand-in for "WorkTool".
  RecordingWindow toolWindow;
  auto tool = OpenBus(toolWindow.Hwnd(), std::string(kWorkToolBusName));
  std::vector<std::uint8_t> received;
  // Answers dwData+1, so dwData 5 comes back as 6.
  tool->SetCopyDataHandler([&](std::int64_t, std::int64_t dwData, std::span<const std::uint8_t> bytes) {
    received.assign(bytes.begin(), bytes.end());
    return dwData + 1;
  });
  RecordingWindow mainWindow;
  auto main = OpenBus(mainWindow.Hwnd());

  EXPECT_TRUE(main->HasOwner(kWorkToolBusName));
  const std::vector<std::uint8_t> block(1024, 0x5A);
  // CopyDataTo waits for the tool's answer, which this thread's event loop must deliver, hence
  // OffThread.
  auto copied = OffThread([&] { return main->CopyDataTo(kWorkToolBusName, 12345, 5, block); });
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(*copied, 6);
  EXPECT_EQ(received, block);

  auto answer = OffThread([&] { return main->SendTo(kWorkToolBusName, msg::AppMessages().softwareId, 3, 4); });
  ASSERT_TRUE(answer.has_value());
  // The tool's recording window answers 3*1000+4.
  EXPECT_EQ(*answer, 3004);
  EXPECT_TRUE(main->PostTo(kWorkToolBusName, msg::kOpenSettingsMessage, 9, 9));
  // Two window messages: the sent one first, the posted one second; the copy-data block went to
  // the handler, not the window.
  ASSERT_TRUE(toolWindow.WaitForCount(2));
  EXPECT_EQ(toolWindow.Seen()[1].message, msg::kOpenSettingsMessage);

  // A refused message comes back as no answer.
  EXPECT_FALSE(OffThread([&] { return main->SendTo(kWorkToolBusName, msg::kMenuCommandMessage, 0, 0); }));
  // Nobody owns the capture program's name; a block over the bound is not even sent.
  EXPECT_FALSE(main->HasOwner(kAudioRecordBusName));
  EXPECT_FALSE(main->PostTo(kAudioRecordBusName, msg::kOpenSettingsMessage, 0, 0));
  EXPECT_FALSE(main->SendTo(kAudioRecordBusName, msg::kOpenSettingsMessage, 0, 0));
  EXPECT_FALSE(main->CopyDataTo(kAudioRecordBusName, 0, 1, block));
  EXPECT_FALSE(main->CopyDataTo(kWorkToolBusName, 0, 1, std::vector<std::uint8_t>(kMaxCopyDataBytes + 1)));
  // A target name without dots is refused.
  EXPECT_FALSE(main->PostTo("no-dots", msg::kOpenSettingsMessage, 0, 0));
}

TEST(ProgramBus, SendingToItsOwnNameFromItsOwnThreadAnswersAtOnce) {
  RecordingWindow window(/*onThisThread=*/true);
  ProgramBusOptions options;
  options.window = window.Hwnd();
  // Sending to its own name from the thread that serves the bus could wait on itself; the
  // 10-second check below shows the answer came at once, not by timeout.
  options.callTimeout = 20s;  // a deadlock would show as a failure long before
  App();
  ProgramBusResult opened = ProgramBus::Open(options);
  ASSERT_EQ(opened.status, BusStatus::kOk);
  const auto start = std::chrono::steady_clock::now();
  // 2*1000+3 = 2003, the recording window's answer.
  std::optional<std::int64_t> answer = opened.bus->SendTo(kName, msg::kOpenSettingsMessage, 2, 3);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 2003);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(ProgramBus, BroadcastsReachOtherProgramsButNotTheSender) {
  const msg::AppMessageNumbers& app = msg::AppMessages();
  RecordingWindow firstWindow, secondWindow;
  auto first = OpenBus(firstWindow.Hwnd());
  auto second = OpenBus(secondWindow.Hwnd(), std::string(kWorkToolBusName));

  // A second copy of the program: no name, no window, broadcasts and is gone.
  {
    App();
    ProgramBusOptions options;
    // An empty bus name opens a connection that owns no name; no window is set.
    options.busName.clear();
    ProgramBusResult copy = ProgramBus::Open(options);
    ASSERT_EQ(copy.status, BusStatus::kOk) << copy.error;
    EXPECT_EQ(copy.bus->BusName(), "");
    // The copy goes out of scope right after broadcasting, yet both windows still receive its
    // signal.
    EXPECT_TRUE(copy.bus->Broadcast(app.softwareId, 0, 1));
  }
  ASSERT_TRUE(firstWindow.WaitForCount(1));
  ASSERT_TRUE(secondWindow.WaitForCount(1));
  EXPECT_EQ(firstWindow.Seen()[0].message, app.softwareId);
  EXPECT_EQ(firstWindow.Seen()[0].lParam, 1);

  // The first program announces; only the second hears it. Then the second answers, and
  // by the time the first hears that, its own announcement would have come before it.
  ASSERT_TRUE(first->Broadcast(app.lightControlAnnounce, 1, 1));
  ASSERT_TRUE(secondWindow.WaitForCount(2));
  EXPECT_EQ(secondWindow.Seen()[1].message, app.lightControlAnnounce);
  ASSERT_TRUE(second->Broadcast(msg::kOpenSettingsMessage, 5, 6));
  ASSERT_TRUE(firstWindow.WaitForCount(2));
  EXPECT_EQ(firstWindow.Seen()[1].message, msg::kOpenSettingsMessage);
  // Same check the other way round.
  ASSERT_TRUE(first->Broadcast(msg::AppMessages().game[1], 0, 0));
  ASSERT_TRUE(secondWindow.WaitForCount(3));
  EXPECT_EQ(secondWindow.Seen()[2].message, app.game[1]);
  // first has just two messages, the copy's broadcast and second's, while second has three, so no
  // broadcast came back to its sender.
  EXPECT_EQ(firstWindow.Count(), 2u);
}

TEST(ProgramBus, BroadcastsFromStrangersAreCheckedLikeCalls) {
  RecordingWindow window;
  auto bus = OpenBus(window.Hwnd());
  auto stranger = Client();
  const std::string path = "/com/example/Stranger";
  // Each bad one is dropped; the good one after them arrives alone.
  ASSERT_TRUE(stranger->EmitSignal(path, kIface, "Broadcast", Words("1145", 0, 0)));
  ASSERT_TRUE(stranger->EmitSignal(path, kIface, "Broadcast", Words("WM_HOOK_KEY_SINGLEKEY_MSG", 0, 0)));
  ASSERT_TRUE(stranger->EmitSignal(path, kIface, "Broadcast", Words("NoSuchName", 0, 0)));
  ASSERT_TRUE(stranger->EmitSignal(path, kIface, "Broadcast", {std::string("3093"), std::int32_t{1}, std::int32_t{2}}));
  ASSERT_TRUE(stranger->EmitSignal(path, kIface, "Broadcast", Words("Game_Start", 2, 30)));
  ASSERT_TRUE(window.WaitForCount(1));
  // WaitForCount(1) sees the good signal; the fence then shows no bad one was queued after it, so
  // exactly one arrived.
  ASSERT_TRUE(window.Fence());
  ASSERT_EQ(window.Count(), 1u);
  // "Game_Start" is expected as game[0], carrying the words 2 and 30 unchanged.
  EXPECT_EQ(window.Seen()[0].message, msg::AppMessages().game[0]);
  EXPECT_EQ(window.Seen()[0].wParam, 2u);
  EXPECT_EQ(window.Seen()[0].lParam, 30);
}

TEST(ProgramBus, IntrospectionDescribesTheInterface) {
  RecordingWindow window;
  auto bus = OpenBus(window.Hwnd());
  auto client = Client();
  BusReply reply = OffThread([&] {
    return client->CallProgram(kName, "org.freedesktop.DBus.Introspectable", "Introspect", {});
  });
  ASSERT_TRUE(reply.ok) << reply.errorMessage;
  // The single answer is the introspection XML; only the presence of the interface and method
  // names is checked.
  const std::string xml = std::get<std::string>(reply.values.at(0));
  for (const char* part : {"org.lumvey.WindowMessages", "PostMessage", "SendMessage", "CopyData", "Broadcast"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace lumvey::ipc::testing
