// The command set against the simulated firmware, through the real hidraw code path:
// what reaches the wire (lengths, addresses, chunk sizes, checksums) and what comes back.
#include <gtest/gtest.h>

#include <numeric>

#include "device_link/command_packet.h"
#include "device_link/commands.h"
#include "sim_fixture.h"

using namespace lumvey;
using namespace lumvey::link;
using lumvey::sim::Memory;

namespace {

// Adds no members; the tests use the simulated bus, attached transports and wire log that
// SimFixture provides.
class Commands : public test::SimFixture {};

// Every request on the wire carries a correct checksum.
void ExpectChecksums(const std::vector<test::WirePacket>& packets) {
  // The checksum is stored little-endian after the leading 4: a sum of 0x1234 gives bytes[1] ==
  // 0x34 and bytes[2] == 0x12.
  for (const auto& p : packets) {
    const uint16_t sum = PacketChecksum(p.bytes.data());
    EXPECT_EQ(p.bytes[1], sum & 0xFF);
    EXPECT_EQ(p.bytes[2], sum >> 8);
    EXPECT_EQ(p.bytes[0], 4);
  }
}

// The expected payload length (byte 4) of each successive request packet on one connection.
struct ChunkCase {
  const char* device;
  std::vector<uint8_t> lengths;
};

}  // namespace

// The 312-byte table goes as 5×56+32 by cable and 13×24 through the receiver. Addresses advance by
// each chunk's length: 0, 56, 112, …
TEST_F(Commands, KeyTableReadIsChunkedPerConnection) {
  const ChunkCase cases[] = {
      {"keyboard", {56, 56, 56, 56, 56, 32}},
      {"keyboard-receiver", std::vector<uint8_t>(13, 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    auto& t = Attach(c.device);
    // Sets the block size to the table's 312 bytes before reading; the call is expected to return
    // 1.
    ASSERT_EQ(t.SetBlockSize(312), 1);
    std::vector<uint8_t> table(312);
    ASSERT_EQ(ReadKeyTable(t, table), kOk);

    const auto sent = Sent(kCmdReadKeyTable);
    ASSERT_EQ(sent.size(), c.lengths.size());
    uint16_t address = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].bytes[4], c.lengths[i]);
      EXPECT_EQ(test::AddressOf(sent[i]), address);
      address += c.lengths[i];
    }
    ExpectChecksums(sent);
    EXPECT_EQ(table, bus_->Keyboard().Read(Memory::kLayout));
    // Drops the transport and unplugs so the next case attaches its device fresh.
    transports_.clear();
    bus_->Unplug(c.device);
  }
}

TEST_F(Commands, DeviceInformationAndAttributes) {
  auto& t = Attach("keyboard-receiver");
  uint8_t info[kDeviceInfoSize] = {};
  ASSERT_EQ(ReadDeviceInfo(t, info), kOk);
  const auto sent = Sent(kCmdReadDeviceInfo);
  ASSERT_EQ(sent.size(), 2u);  // 24 + 10 through the receiver
  EXPECT_EQ(sent[1].bytes[4], 10);
  EXPECT_EQ(std::vector<uint8_t>(info, info + sizeof info), bus_->Keyboard().Read(Memory::kInfo));

  // The attribute count comes from byte 5 of the device information, and the block size is set to
  // three times it before the read.
  ASSERT_EQ(t.SetBlockSize(3u * info[5]), 1);
  std::vector<uint8_t> attributes(info[5]);
  ASSERT_EQ(ReadKeyAttributes(t, attributes), kOk);
  EXPECT_EQ(attributes, bus_->Keyboard().Read(Memory::kKeyAttributes));
}

TEST_F(Commands, SettingsWrittenByCableReadBackThroughReceiver) {
  auto& cable = Attach("keyboard");
  std::vector<uint8_t> record(26);
  // Values 0x40 to 0x59, so a byte misplaced in the payload would be visible.
  std::iota(record.begin(), record.end(), 0x40);
  ASSERT_EQ(BeginTransaction(cable), kOk);
  // Written between BeginTransaction and EndTransaction; all 26 bytes fit one cable packet at
  // address 25.
  ASSERT_EQ(WriteSettings(cable, record, 25), kOk);
  ASSERT_EQ(EndTransaction(cable), kOk);
  const auto sent = Sent(kCmdWriteSettings);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes[4], 26);
  EXPECT_EQ(test::AddressOf(sent[0]), 25);
  // The payload starts at byte 8 of the packet, after the header bytes.
  EXPECT_TRUE(std::equal(record.begin(), record.end(), sent[0].bytes.begin() + 8));
  EXPECT_EQ(sent[0].bytes[8 + 26], 0);  // the rest of the payload is zero

  auto& receiver = Attach("keyboard-receiver");
  std::vector<uint8_t> back(26);
  // Data written by cable is read back through the receiver, which splits the 26 bytes into 24 and
  // 2.
  ASSERT_EQ(ReadSettings(receiver, back, 25), kOk);
  EXPECT_EQ(back, record);
  EXPECT_EQ(Sent(kCmdReadSettings).size(), 2u);  // 24 + 2
}

TEST_F(Commands, WritesLandAtTheirAddresses) {
  auto& t = Attach("keyboard");
  ASSERT_EQ(BeginTransaction(t), kOk);  // the device keeps writes only inside a transaction
  // Cleared after the transaction starts, so Sent counts only the colour packets.
  bus_->ClearWireLog();
  std::vector<uint8_t> colours(312, 0x11);
  // Profile 2's colours start at address 1024: six packets (5×56+32) cover bytes 1024 to 1335, and
  // byte 1023 stays zero.
  ASSERT_EQ(WriteKeyColours(t, colours, 2), kOk);
  const auto sent = Sent(kCmdWriteKeyColours);
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(test::AddressOf(sent[0]), 1024);
  EXPECT_EQ(test::AddressOf(sent[5]), 1024 + 280);
  auto maps = bus_->Keyboard().Read(Memory::kColours);
  EXPECT_EQ(maps[1024], 0x11);
  EXPECT_EQ(maps[1024 + 311], 0x11);
  EXPECT_EQ(maps[1023], 0);

  std::vector<uint8_t> macro(200);
  std::iota(macro.begin(), macro.end(), 1);
  ASSERT_EQ(WriteMacroData(t, macro), kOk);
  auto area = bus_->Keyboard().Read(Memory::kMacro);
  EXPECT_TRUE(std::equal(macro.begin(), macro.end(), area.begin()));

  ASSERT_EQ(t.SetBlockSize(312), 1);
  std::vector<uint8_t> keys(312, 0x20);
  // Key tables are accepted only for profile 0; profile 1 is refused before any packet is sent.
  EXPECT_EQ(WriteKeyTable(t, keys, 1), kBadProfile);
  EXPECT_TRUE(Sent(kCmdWriteKeyTable).empty());
  ASSERT_EQ(WriteKeyTable(t, keys, 0), kOk);
  EXPECT_EQ(Sent(kCmdWriteKeyTable).size(), 6u);
  EXPECT_EQ(bus_->Keyboard().Read(Memory::kKeyTable), keys);
  // Checks the checksum of every request logged since the clear, of all commands.
  ExpectChecksums(Sent());
}

// 120 bytes go as 56, 56 and 8 at addresses 0, 56 and 112, although reads through the receiver use
// 24-byte chunks.
TEST_F(Commands, ShootDataUsesFiftySixByteChunksEvenThroughTheReceiver) {
  auto& t = Attach("mouse-receiver");
  ASSERT_EQ(BeginTransaction(t), kOk);
  std::vector<uint8_t> shoot(120, 0x5A);
  ASSERT_EQ(WriteShootData(t, shoot), kOk);
  const auto sent = Sent(kCmdWriteShoot);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].bytes[4], 56);
  EXPECT_EQ(sent[2].bytes[4], 8);
  EXPECT_EQ(test::AddressOf(sent[2]), 112);
}

// Reads 6 power bytes by cable. Then, through the receiver, the probe follows whether the
// peripheral is switched on, and a transaction is refused quickly while it is off.
TEST_F(Commands, PowerStatusAndLinkProbe) {
  auto& cable = Attach("mouse");
  uint8_t power[kPowerStatusSize] = {};
  ASSERT_EQ(ReadPowerStatus(cable, power), kOk);
  EXPECT_EQ(std::vector<uint8_t>(power, power + 6), bus_->Mouse().Read(Memory::kPower));
  EXPECT_EQ(Sent(kCmdReadPowerStatus).at(0).bytes[4], 6);

  bus_->ClearWireLog();
  EXPECT_TRUE(ProbeLink(cable));  // by cable the probe costs nothing
  EXPECT_TRUE(Sent().empty());

  auto& receiver = Attach("mouse-receiver");
  EXPECT_TRUE(ProbeLink(receiver));
  ASSERT_TRUE(bus_->SetPeripheralOn("mouse-receiver", false));
  EXPECT_FALSE(ProbeLink(receiver));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(BeginTransaction(receiver), kPeripheralUnreachable);
  // 0xAA ends the exchange at once instead of waiting out the 5 s receiver time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  ASSERT_TRUE(bus_->SetPeripheralOn("mouse-receiver", true));
  EXPECT_TRUE(ProbeLink(receiver));
  EXPECT_EQ(BeginTransaction(receiver), kOk);
}

// A 120-byte macro needs three packets, but the first failing status stops the write after one.
TEST_F(Commands, StatusBytesAndStaleAnswers) {
  auto& t = Attach("keyboard");
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kStatusFF));
  EXPECT_EQ(BeginTransaction(t), kAnswerStatusFF);
  std::vector<uint8_t> data(120, 1);
  bus_->ClearWireLog();
  EXPECT_EQ(WriteMacroData(t, data), kAnswerStatusFF);
  EXPECT_EQ(Sent(kCmdWriteMacro).size(), 1u);  // a failing packet ends the transfer

  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kStatusFE));
  EXPECT_EQ(EndTransaction(t), kAnswerStatusFE);

  // An older answer first: the exchange skips it and returns the matching one.
  ASSERT_TRUE(bus_->SetFault("keyboard", sim::Fault::kStale));
  // The simulated device sends an older answer before the right one; the data returned must still
  // match the device information.
  uint8_t info[kDeviceInfoSize] = {};
  EXPECT_EQ(ReadDeviceInfo(t, info), kOk);
  EXPECT_EQ(std::vector<uint8_t>(info, info + sizeof info), bus_->Keyboard().Read(Memory::kInfo));
}

TEST_F(Commands, LightFramesGoByCableOnly) {
  auto& cable = Attach("keyboard");
  // By cable, six packets reach the device and the last frame lands in memory. Through the
  // receiver the call reports kOk but sends nothing.
  ASSERT_TRUE(bus_->Keyboard().Poke(Memory::kSettings, 1, {0xFE}));  // the host-rendered light mode
  std::vector<uint8_t> frame(312);
  std::iota(frame.begin(), frame.end(), 0);
  ASSERT_EQ(SendLightFrame(cable, frame), kOk);
  EXPECT_EQ(Sent(kCmdLightFrame).size(), 6u);
  auto last = bus_->Keyboard().Read(Memory::kLightFrame);
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), last.begin()));

  auto& receiver = Attach("keyboard-receiver");
  EXPECT_EQ(SendLightFrame(receiver, frame), kOk);
  EXPECT_TRUE(Sent(kCmdLightFrame).empty());
}

TEST_F(Commands, AnswerNeverOverrunsTheCallersBuffer) {
  auto& t = Attach("keyboard");
  // Asks for 34 bytes of device information but gives room for only 8, so the copy is cut at the
  // caller's length.
  const Packet request = MakeRequest(kCmdReadDeviceInfo, 34, 0);
  uint8_t answer[16];
  std::fill(std::begin(answer), std::end(answer), 0xEE);
  uint32_t read = 0;
  ASSERT_EQ(t.Exchange(request.data(), request.size(), answer, 8, &read), kOk);
  EXPECT_EQ(read, 8u);
  // Byte 3 of the answer echoes the command code of the request.
  EXPECT_EQ(answer[3], kCmdReadDeviceInfo);
  EXPECT_EQ(answer[8], 0xEE);  // untouched past the length given

  std::vector<uint8_t> small(10);
  ASSERT_EQ(t.SetBlockSize(312), 1);
  EXPECT_EQ(ReadKeyTable(t, small), kNoAnswer);  // refused, nothing written past the span
}

TEST_F(Commands, UnplugInTheMiddleOfATransferFailsItPromptly) {
  auto& t = Attach("keyboard");
  ASSERT_EQ(BeginTransaction(t), kOk);
  // The device disappears after three reports, so a 336-byte macro (six 56-byte chunks) stops
  // after three packets and must fail within 1.5 s.
  ASSERT_TRUE(bus_->UnplugAfterReports("keyboard", 3));
  std::vector<uint8_t> macro(56 * 6, 7);
  const auto start = std::chrono::steady_clock::now();
  const int r = WriteMacroData(t, macro);
  EXPECT_TRUE(r == kNoAnswer || r == kWriteFailed) << r;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(Sent(kCmdWriteMacro).size(), 3u);
  EXPECT_EQ(BeginTransaction(t), kWriteFailed);  // the transport stays usable, the device is gone
}
