// The device commands against the simulated bus: results in words, partial writes, the
// choice of interface by --device or --path and the explanations of a path that is wrong.
#include <gtest/gtest.h>

#include "cli/cli_output.h"
#include "cli_test_support.h"
#include "platform/text/utf8.h"
#include "tests/device_link/sim_fixture.h"

namespace lumvey::cli {
namespace {

using testing::CliResult;
using testing::RunCli;

// SimFixture supplies the simulated bus bus_, the log of sent reports read through Sent, and the
// folder root_ that the HID tree is read from.
class DeviceCommandsTest : public lumvey::test::SimFixture {};

TEST_F(DeviceCommandsTest, ResultsGoToStandardOutputAndFailuresAreExplained) {
  ASSERT_TRUE(bus_->Plug("keyboard-receiver"));
  // Options take their value either after an equals sign or as the next argument; this writes
  // three bytes at address 25, which the read below returns.
  CliResult r = RunCli({"write-settings", "--device=keyboard-receiver", "--addr=25", "--hex", "0a 0b 0c"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out, "result: 1\n");
  r = RunCli({"read-settings", "--device", "keyboard-receiver", "--addr", "25", "--len", "3"});
  EXPECT_EQ(r.out, "result: 1\ndata: 0a 0b 0c\n");

  // With the peripheral behind the receiver switched off, the command fails, yet standard output
  // still carries the result code while the explanation goes to standard error.
  ASSERT_TRUE(bus_->SetPeripheralOn("keyboard-receiver", false));
  r = RunCli({"begin", "--device", "keyboard-receiver"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.out, "result: -101\n");
  EXPECT_EQ(r.err,
            "lumveyctl: the peripheral behind the receiver does not answer (switched off or out of range)\n");

  ASSERT_TRUE(bus_->SetPeripheralOn("keyboard-receiver", true));
  ASSERT_TRUE(bus_->SetFault("keyboard-receiver", sim::Fault::kSilent));
  // A silent device yields the no-answer explanation, quoting the --timeout given, here 50 ms.
  r = RunCli({"begin", "--device", "keyboard-receiver", "--timeout", "50"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.err, "lumveyctl: no answer within 50 ms\n");
}

// The write commands bracket themselves with begin and end; --no-bracket sends the write
// alone, which the device refuses unless the user opened a transaction with begin.
TEST_F(DeviceCommandsTest, WritesBracketThemselvesUnlessToldNotTo) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  const std::vector<std::string> write = {"write-colours", "--device", "keyboard", "--index", "2", "--hex", "0a0b0c"};
  auto colours = [&] {
    const auto mem = bus_->Keyboard().Read(sim::Memory::kColours);
    // Colour index 2 lands at byte 1024 of the colour memory; these three bytes are what the write
    // put there.
    return std::vector<uint8_t>(mem.begin() + 1024, mem.begin() + 1027);
  };
  CliResult r = RunCli(write);
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(colours(), (std::vector<uint8_t>{0x0a, 0x0b, 0x0c}));
  EXPECT_FALSE(bus_->Keyboard().InTransaction()) << "the write's own end was not sent";
  std::vector<int> codes;
  for (const auto& p : Sent()) codes.push_back(p.bytes[3]);
  // Byte 3 of each sent report holds its command code: the write (0x0B) sits between begin (0x01)
  // and end (0x02).
  EXPECT_EQ(codes, (std::vector<int>{0x01, 0x0B, 0x02}));

  std::vector<std::string> bare = write;
  bare.back() = "1a1b1c";
  // The same command with new bytes and --no-bracket, so the unchanged colours show that the write
  // was refused.
  bare.push_back("--no-bracket");
  r = RunCli(bare);
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_EQ(r.out, "result: -102\n");
  EXPECT_NE(r.err.find("a write outside begin and end is refused: run 'begin' first"), std::string::npos)
      << r.err;
  EXPECT_EQ(colours(), (std::vector<uint8_t>{0x0a, 0x0b, 0x0c}));

  // Once begin has been sent by hand, the unbracketed write is accepted and the transaction stays
  // open until the explicit end.
  ASSERT_EQ(RunCli({"begin", "--device", "keyboard"}).status, kExitOk);
  r = RunCli(bare);
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_TRUE(bus_->Keyboard().InTransaction()) << "--no-bracket must leave the transaction open";
  ASSERT_EQ(RunCli({"end", "--device", "keyboard"}).status, kExitOk);
  EXPECT_EQ(colours(), (std::vector<uint8_t>{0x1a, 0x1b, 0x1c}));

  // A key table for another profile is refused before anything, begin included, is sent.
  bus_->ClearWireLog();
  r = RunCli({"write-keytable", "--device", "keyboard", "--profile", "1", "--hex", "200004"});
  EXPECT_EQ(r.out, "result: -201\n");
  EXPECT_TRUE(Sent().empty());
}

// The keyboard vanishes at its third report (begin, then the first of two 56-byte chunks
// went through).
TEST_F(DeviceCommandsTest, AWriteThatStopsPartWaySaysHowMuchWasWritten) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  ASSERT_TRUE(bus_->UnplugAfterReports("keyboard", 3));
  // 224 hex digits make 112 bytes, sent as two 56-byte chunks after begin; the unplug at the third
  // report lets only the first chunk through.
  const CliResult r = RunCli({"write-macro", "--device", "keyboard", "--timeout", "100", "--hex", std::string(224, 'a')});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_NE(r.err.find("lumveyctl: 56 of 112 bytes were written before it stopped\n"), std::string::npos) << r.err;
}

TEST_F(DeviceCommandsTest, EveryCommandEndsWithTheSameExitStatuses) {
  ASSERT_TRUE(bus_->Plug("mouse"));
  // The mouse's last device node; the cases below append interface suffixes to it to check how
  // --path is judged.
  const std::string node = bus_->Devnodes("mouse").back();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"info", "--device", "keyboard"}, kExitFailed, "no keyboard is connected"},
      {{"info", "--device", "toaster"}, kExitUsage, "unknown device 'toaster'"},
      {{"info"}, kExitUsage, "exactly one of --device NAME or --path PATH"},
      {{"read-settings", "--device", "mouse", "--addr", "0"}, kExitUsage, "missing --len"},
      {{"read-settings", "--device", "mouse", "--addr", "0x10000", "--len", "1"}, kExitUsage, "--addr must be a number"},
      {{"write-macro", "--device", "mouse", "--hex", "0g"}, kExitUsage, "--hex must be whole bytes"},
      {{"write-macro", "--device", "mouse", "--hex", "1 2 3 4"}, kExitUsage, "--hex must be whole bytes"},
      {{"read-keytable", "--device", "mouse", "--block-size", "513"}, kExitUsage, "--block-size must be a number"},
      {{"info", "--device", "mouse", "--timeout", "0"}, kExitUsage, "--timeout must be a number"},
      {{"power", "--path", "/nonexistent#vid_320f&pid_2000&mi_01&col04"}, kExitFailed, "cannot open"},
      {{"power", "--path", node}, kExitUsage, "names a device node, not one of its interfaces"},
      {{"power", "--path", node + "#vid_320f&pid_2000&mi_01"}, kExitUsage,
       "lacks its collection: the command interface of a mouse ends in &col04"},
      {{"power", "--path", node + "#vid_320f&pid_2000&mi_01&col03"}, kExitUsage,
       "is the event interface of a mouse; this command talks to its command interface"},
      {{"power", "--device", "MOUSE"}, kExitOk, ""},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.message << "\n" << r.err;
    // An empty expected message matches any standard error, since find of an empty string returns
    // 0; MOUSE shows that device names match regardless of case.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Each failure, whether of usage or of the device, is reported on a line that starts with the
    // program's name.
    if (c.status != kExitOk) {
      EXPECT_EQ(r.err.rfind("lumveyctl: ", 0), 0u) << r.err;
    }
  }
}

TEST_F(DeviceCommandsTest, AHidRootThatDoesNotExistIsReportedNotShownAsAnEmptyBus) {
  // A root that does not exist must be an error rather than a bus with no devices: both list and a
  // device command fail, print nothing on standard output and name the environment variable in the
  // message.
  hid::SetHidTreeRoot(root_ + "/typo");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"info", "--device", "mouse"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, kExitFailed) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lumveyctl: LUMVEY_HID_ROOT names '" + root_ + "/typo', which is not a directory\n");
  }
}

}  // namespace
}  // namespace lumvey::cli
