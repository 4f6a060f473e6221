// The simulator as the host sees it: the fake hidraw tree, enumerated and talked to with
// CHidInterface through the devnode sockets.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/hid/hidraw_sysfs.h"
#include "platform/hid/hid_interface.h"
#include "sim/sim_bus.h"
#include "sim_test_util.h"

namespace lumvey::sim {
namespace {

using testing::Request;
using testing::ToPacket;
using Clock = std::chrono::steady_clock;

// Copies each wide character into a `char`, which keeps ASCII paths readable in test messages.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class HidrawBusTest : public ::testing::Test {
 protected:
  // `mkdtemp` replaces the X characters to create a new directory, and the HID layer is pointed at
  // it so that enumeration sees only the simulator's tree.
  void SetUp() override {
    char tmpl[] = "/tmp/lumvey-sim-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    lumvey::hid::SetHidTreeRoot(root);
    bus = std::make_unique<SimBus>(root);
  }
  // The bus is destroyed before its tree is deleted, and the root is reset to `/` so later code
  // sees the real tree again.
  void TearDown() override {
    bus.reset();
    std::filesystem::remove_all(root);
    lumvey::hid::SetHidTreeRoot("/");
  }

  // Path of a plugged interface: product id plus the "&mi_..&col.." tail ("" for none).
  std::wstring FindPath(uint16_t pid, int mi, int col) {
    // `Enumerate` returns 1 on success; when several paths match, the last one listed is kept.
    CHidInterface hid;
    EXPECT_EQ(hid.Enumerate(), 1);
    std::wstring found;
    while (const wchar_t* p = hid.NextPath())
      if (PathPid(p) == pid && PathMi(p) == mi && PathCol(p) == col) found = p;
    hid.FreePathList();
    return found;
  }

  // Opens the command collection of a device for read and write.
  void OpenCommand(CHidInterface& hid, uint16_t pid, int mi = 1, int col = 4) {
    const std::wstring path = FindPath(pid, mi, col);
    ASSERT_FALSE(path.empty()) << "no command interface for pid " << pid;
    ASSERT_EQ(hid.Open(path.c_str(), true, true, true, false), 1);
  }

  // Writes one 64-byte report and reads the next input report, which must also be a full 64 bytes.
  static Packet Exchange(CHidInterface& hid, const Packet& request, uint32_t timeoutMs = 1000) {
    uint32_t n = 0;
    EXPECT_EQ(hid.WriteReport(request.data(), kPacketSize, &n, timeoutMs), 1);
    Packet answer{};
    EXPECT_EQ(hid.ReadReport(answer.data(), kPacketSize, &n, timeoutMs), 1);
    EXPECT_EQ(n, kPacketSize);
    return answer;
  }

  std::string root;
  std::unique_ptr<SimBus> bus;
};

TEST_F(HidrawBusTest, EnumerationShowsTheSupportedCollections) {
  for (const char* name : {"keyboard", "mouse-receiver", "headset"}) ASSERT_TRUE(bus->Plug(name));
  struct Case {
    uint16_t pid;
    int mi, col;
    uint16_t usagePage, usage;
  };
  // The usage page and usage each interface and collection must report, including interfaces with
  // no collection tail (`col` 0).
  const Case cases[] = {
      {0x50F6, 1, 4, 0xFF1C, 0x92}, {0x50F6, 1, 3, 0x000C, 0x01}, {0x50F6, 1, 1, 0x0001, 0x80},
      {0x50F6, 1, 2, 0x0001, 0x06}, {0x50F6, 0, 0, 0x0001, 0x06}, {0x3000, 1, 4, 0xFF1C, 0x92},
      {0x3000, 1, 3, 0x000C, 0x01}, {0x3000, 0, 0, 0x0001, 0x02}, {0x1630, 3, 0, 0x000C, 0x01},
  };
  for (const auto& c : cases) {
    const std::wstring path = FindPath(c.pid, c.mi, c.col);
    ASSERT_FALSE(path.empty()) << std::hex << c.pid << " mi " << c.mi << " col " << c.col;
    CHidInterface hid;
    ASSERT_EQ(hid.Open(path.c_str(), true, false, true, false), 1) << Narrow(path);
    EXPECT_EQ(hid.Caps().UsagePage, c.usagePage) << Narrow(path);
    EXPECT_EQ(hid.Caps().Usage, c.usage) << Narrow(path);
    // Only the 0xFF1C collections carry the 64-byte command reports.
    if (c.usagePage == 0xFF1C) {
      EXPECT_EQ(hid.Caps().InputReportByteLength, 64);
      EXPECT_EQ(hid.Caps().OutputReportByteLength, 64);
    }
  }
  // A `col` of 0 means the path has no `&col` part at all.
  EXPECT_EQ(Narrow(FindPath(0x1630, 3, 0)).find("&col"), std::string::npos);
}

TEST_F(HidrawBusTest, ChunkedKeyTableThroughTheReceiverSocket) {
  ASSERT_TRUE(bus->Plug("keyboard-receiver"));
  CHidInterface hid;
  OpenCommand(hid, 0x1000);
  std::vector<uint8_t> table;
  // Thirteen 24-byte reads cover the 312-byte table.
  for (uint16_t off = 0; off < 312; off += 24) {
    const Packet a = Exchange(hid, Request(kCmdReadKeyTable, 24, off));
    ASSERT_EQ(a[3], kCmdReadKeyTable);
    ASSERT_EQ(a[7], kStatusOk);
    table.insert(table.end(), a.begin() + 8, a.begin() + 32);
  }
  EXPECT_EQ(table, bus->Keyboard().Read(Memory::kLayout));
  // Thirteen requests and thirteen answers, all logged with their 64 bytes.
  const auto log = bus->WireLog();
  ASSERT_EQ(log.size(), 26u);
  const Packet second = Request(kCmdReadKeyTable, 24, 24);
  // Log entries alternate request and answer, so index 2 is the second request.
  EXPECT_EQ(log[2], WireLog::FormatLine(Direction::kToDevice, "keyboard-receiver", second.data(), second.size()));
  EXPECT_EQ(log[3].substr(0, 23), "< keyboard-receiver 04 ");
  // Each byte takes three characters after the 20-character prefix, so position 29 begins byte 3;
  // bytes 3 to 7 are the code, the length 0x18, the address 0x0018 low byte first, and status 0.
  EXPECT_EQ(log[3].substr(29, 14), "07 18 18 00 00");  // code, length, address echoed; status 0
}

TEST_F(HidrawBusTest, EventsReachTheConsumerCollectionOnly) {
  ASSERT_TRUE(bus->Plug("keyboard"));
  CHidInterface events, commands;
  const std::wstring path = FindPath(0x50F6, 1, 3);
  ASSERT_EQ(events.Open(path.c_str(), true, false, true, false), 1);
  OpenCommand(commands, 0x50F6);
  // Polls up to 2 s until both opened handles are registered as clients, so the event below
  // reaches the listener.
  for (int i = 0; i < 400 && bus->ClientCount("keyboard") < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(bus->ClientCount("keyboard"), 2u);
  ASSERT_TRUE(bus->Notify("keyboard", 0x1123));
  std::vector<uint8_t> report(events.Caps().InputReportByteLength);
  uint32_t n = 0;
  ASSERT_EQ(events.ReadReport(report.data(), uint32_t(report.size()), &n, 1000), 1);
  // The event report is 3 bytes: id 3, then a 16-bit value low byte first.
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(report[0], 3);
  EXPECT_EQ(report[1] | report[2] << 8, 0x1123);
  // The listener's decoding: one entry carries the 16-bit value.
  auto table = events.InputData();
  ASSERT_TRUE(CHidInterface::UnpackReport(report.data(), n, kHidInput, table.data(), uint32_t(table.size()),
                                          events.Descriptor().get()));
  bool decoded = false;
  // The value may be decoded as a button usage or as a plain value; either form counts.
  for (const auto& e : table)
    decoded |= e.IsButtonData ? (!e.ButtonData.Usages.empty() && e.ButtonData.Usages[0] == 0x1123)
                              : e.ValueData.Value == 0x1123;
  EXPECT_TRUE(decoded);
  // The command collection shares the node but not the report id.
  Packet none{};
  // Nothing arrives on the command handle within 50 ms.
  EXPECT_EQ(commands.ReadReport(none.data(), kPacketSize, &n, 50), 0);
}

TEST_F(HidrawBusTest, UnplugDuringATransferEndsTheReadAtOnce) {
  ASSERT_TRUE(bus->Plug("mouse"));
  CHidInterface hid;
  OpenCommand(hid, 0x2000);
  // The path is saved before the unplug, so its presence can still be checked afterwards.
  const std::wstring path = hid.Path();
  ASSERT_TRUE(bus->UnplugAfterReports("mouse", 2));
  EXPECT_EQ(Exchange(hid, Request(kCmdReadInfo, 24, 0))[7], kStatusOk);
  const Packet second = Request(kCmdReadInfo, 10, 24);
  ASSERT_EQ(hid.WriteReport(second.data(), kPacketSize, nullptr, 1000), 1);
  Packet answer{};
  const auto start = Clock::now();
  // Reads with no timeout; the removal must end the read with 0 instead of leaving it waiting.
  EXPECT_EQ(hid.ReadReport(answer.data(), kPacketSize, nullptr, kHidInfinite), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));  // not a hang
  // Polls up to 1 s for the devnode to disappear.
  for (int i = 0; i < 200 && CHidInterface::PathPresent(path.c_str()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(CHidInterface::PathPresent(path.c_str()));
  EXPECT_FALSE(bus->IsPlugged("mouse"));
}

TEST_F(HidrawBusTest, SilentAndStaleDevices) {
  ASSERT_TRUE(bus->Plug("keyboard"));
  CHidInterface hid;
  OpenCommand(hid, 0x50F6);
  ASSERT_TRUE(bus->SetFault("keyboard", Fault::kSilent));
  const Packet begin = Request(kCmdBegin);
  ASSERT_EQ(hid.WriteReport(begin.data(), kPacketSize, nullptr, 1000), 1);
  Packet answer{};
  // The silent device sends no answer within 100 ms.
  EXPECT_EQ(hid.ReadReport(answer.data(), kPacketSize, nullptr, 100), 0);

  ASSERT_TRUE(bus->SetFault("keyboard", Fault::kStale));
  const Packet info = Request(kCmdReadInfo, 24, 0);
  ASSERT_EQ(hid.WriteReport(info.data(), kPacketSize, nullptr, 1000), 1);
  ASSERT_EQ(hid.ReadReport(answer.data(), kPacketSize, nullptr, 1000), 1);
  // The stale fault delivers an older answer before the answer to this request.
  EXPECT_NE(answer[3], kCmdReadInfo);
  ASSERT_EQ(hid.ReadReport(answer.data(), kPacketSize, nullptr, 1000), 1);
  EXPECT_EQ(answer[3], kCmdReadInfo);
  // Payload byte 5 of the information block matches the keyboard value checked in the in-memory
  // tests.
  EXPECT_EQ(answer[8 + 5], 104);
}

TEST_F(HidrawBusTest, UsbTimingSpacesReportsOneMillisecondApart) {
  ASSERT_TRUE(bus->Plug("keyboard"));
  CHidInterface hid;
  OpenCommand(hid, 0x50F6);
  // Enables the simulated spacing of reports in time.
  bus->SetUsbTiming(true);
  Exchange(hid, Request(kCmdBegin));  // the first exchange claims the first slots
  constexpr int kExchanges = 20;
  const auto start = Clock::now();
  for (int i = 0; i < kExchanges; ++i) ASSERT_EQ(Exchange(hid, Request(kCmdReadPower, 6, 0))[7], kStatusOk);
  // Each direction carries one report per millisecond at most.
  EXPECT_GE(Clock::now() - start, std::chrono::microseconds(1000 * (kExchanges - 1)));
  // Timing is switched back off before the test ends.
  bus->SetUsbTiming(false);
}

}  // namespace
}  // namespace lumvey::sim
