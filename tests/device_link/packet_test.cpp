// The packet layout and the trace format are the contract with the firmware: checked
// byte for byte.
#include <gtest/gtest.h>

#include "device_link/command_packet.h"
#include "device_link/command_transport.h"
#include "device_link/supported_devices.h"

using namespace lumvey::link;

// With no payload and address zero, the only summed byte is the code at byte 3, so bytes 1 and 2
// hold the code as a little-endian sum and byte 0 holds 4.
TEST(CommandPacket, ChecksumCoversBytesThreeToEnd) {
  // Only the code: the checksum is the code itself.
  Packet begin = MakeRequest(0x01, 0, 0);
  EXPECT_EQ(begin[0], 4);
  EXPECT_EQ(begin[1], 0x01);
  EXPECT_EQ(begin[2], 0x00);
  Packet probe = MakeRequest(0xAA, 0, 0);
  EXPECT_EQ(probe[1], 0xAA);
  EXPECT_EQ(probe[2], 0x00);

  // A full payload carries the sum into the high byte; bytes 0-2 are not summed.
  uint8_t payload[56];
  for (int i = 0; i < 56; ++i) payload[i] = 0xFF;
  Packet full = MakeRequest(0x06, 56, 0x0134, payload, sizeof payload);
  // Worked: 6 + 56 + 0x34 (52) + 1 + 56 × 255 (14280) = 14395 = 0x383B. Byte 1 must be 0x3B and
  // byte 2 must be 0x38, so a checksum kept in one byte would fail here.
  const uint32_t expected = 0x06 + 56 + 0x34 + 0x01 + 56 * 0xFF;
  EXPECT_EQ(full[1] | full[2] << 8, expected & 0xFFFF);
  // The address goes in bytes 5 and 6, low byte first; byte 7 stays zero and the payload begins at
  // byte 8.
  EXPECT_EQ(full[5], 0x34);
  EXPECT_EQ(full[6], 0x01);
  EXPECT_EQ(full[7], 0);
}

TEST(CommandPacket, PayloadIsCutAtFiftySixBytes) {
  uint8_t big[80];
  for (int i = 0; i < 80; ++i) big[i] = static_cast<uint8_t>(i + 1);
  // Of 80 offered bytes only 56 are copied, filling bytes 8 to 63. Byte 63 therefore holds the
  // 56th byte, whose value is 56, and bytes 57 to 80 never appear.
  Packet p = MakeRequest(0x15, 56, 0, big, sizeof big);
  EXPECT_EQ(p[8], 1);
  EXPECT_EQ(p[63], 56);
}

TEST(CommandPacket, TraceLineGroupsBytesInFours) {
  uint8_t bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<uint8_t>(i);
  // Hex digits are lowercase. Groups within the first sixteen bytes are split by three spaces and
  // the later groups by two, with no space at the end.
  EXPECT_EQ(FormatPacketLine(bytes),
            L"00 01 02 03   04 05 06 07   08 09 0a 0b   0c 0d 0e 0f  10 11 12 13  14 15 16 17  "
            L"18 19 1a 1b  1c 1d 1e 1f");
}

TEST(CommandTransport, ConstructionValuesAndSetters) {
  CCommandTransport t;
  EXPECT_EQ(t.BlockSize(), 512);
  EXPECT_EQ(t.ChunkSize(), 24);  // pads and headsets keep this
  EXPECT_FALSE(t.ReceiverMode());
  EXPECT_FALSE(t.IsOpen());

  // A rejected size returns 0 and keeps the previous value; only the accepted 312 returns 1.
  EXPECT_EQ(t.SetBlockSize(513), 0);
  EXPECT_EQ(t.BlockSize(), 512);
  EXPECT_EQ(t.SetBlockSize(70000), 0);  // never wraps into a small size
  EXPECT_EQ(t.BlockSize(), 512);
  EXPECT_EQ(t.SetBlockSize(312), 1);
  EXPECT_EQ(t.BlockSize(), 312);

  // The connection type alone sets the chunk size: 56 by cable, 24 through the receiver.
  t.SetConnectionType(kConnectionReceiver);
  EXPECT_TRUE(t.ReceiverMode());
  EXPECT_EQ(t.ChunkSize(), 24);
  t.SetConnectionType(kConnectionCable);
  EXPECT_FALSE(t.ReceiverMode());
  EXPECT_EQ(t.ChunkSize(), 56);
  t.SetConnectionType(7);  // anything but 2 is a cable
  EXPECT_FALSE(t.ReceiverMode());
}

// Closed, both exchange calls return 0, clear *read and leave the busy flag unset.
TEST(CommandTransport, ClosedTransportAnswersZeroWithoutTouchingAnything) {
  CCommandTransport t;
  uint8_t request[8] = {4, 0, 0, 1};
  uint8_t answer[64];
  uint32_t read = 99;
  EXPECT_EQ(t.Exchange(request, sizeof request, answer, sizeof answer, &read), 0);
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(t.Busy());
  EXPECT_EQ(t.ExchangePlain(request, sizeof request, answer, sizeof answer, &read), 0);
}

// Each partner link must point back, share the role and name a different product.
TEST(SupportedDevices, PairsPointAtEachOther) {
  const auto& table = SupportedDevices();
  ASSERT_EQ(table.size(), 11u);
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i].hasPartner) continue;
    const DeviceSlot& partner = table[table[i].partnerSlot];
    EXPECT_EQ(table[partner.partnerSlot].productId, table[i].productId) << "row " << i;
    EXPECT_EQ(partner.role, table[i].role) << "row " << i;
    EXPECT_NE(partner.productId, table[i].productId) << "row " << i;
  }
  // Collections 4 and 3 of this product map to rows 0 and 1, as lumveyctl's list prints them.
  EXPECT_EQ(FindSupportedRow(0x320F, 0x50F6, 4, 1), 0u);
  EXPECT_EQ(FindSupportedRow(0x320F, 0x50F6, 3, 1), 1u);
  EXPECT_FALSE(FindSupportedRow(0x320F, 0x50F6, 2, 1));  // a third collection is not ours
  EXPECT_EQ(FindSupportedRow(0x0C76, 0x1630, 0, 3), 10u);
  // The event interface's usage page and usage do not match row 0, so no row is found.
  EXPECT_FALSE(FindSupportedRow(0x320F, 0x50F6, 4, 1, 0x000C, 0x01));
}
