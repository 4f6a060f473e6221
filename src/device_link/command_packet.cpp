/*
 * Builds and checks the 64-byte command packets. MakeRequest lays out the header and payload, and
 * StampChecksum writes the sum last so that it covers them. FormatPacketLine renders 32 bytes for
 * the trace.
 */
#include "device_link/command_packet.h"

#include <algorithm>
#include <cwchar>

namespace lumvey::link {

uint16_t PacketChecksum(const uint8_t* packet64) {
  uint32_t sum = 0;
  // At most 61 bytes of 255 add up to 15555, so the 16-bit result never wraps. For example, code
  // 0x10, length 2, address 0x0102 and no payload sum to 0x15, stamped as 15 00.
  for (size_t i = kCodeByte; i < kPacketSize; ++i) sum += packet64[i];
  return static_cast<uint16_t>(sum);
}

void StampChecksum(uint8_t* packet64) {
  const uint16_t sum = PacketChecksum(packet64);
  packet64[1] = static_cast<uint8_t>(sum & 0xFF);
  packet64[2] = static_cast<uint8_t>(sum >> 8);
}

Packet MakeRequest(uint8_t code, uint8_t length, uint16_t address, const uint8_t* payload,
                   size_t payloadLength) {
  Packet p{};
  p[0] = kReportId;
  p[kCodeByte] = code;
  p[kLengthByte] = length;
  p[kAddressLowByte] = static_cast<uint8_t>(address & 0xFF);
  p[kAddressHighByte] = static_cast<uint8_t>(address >> 8);
  p[kStatusByte] = 0;
  if (payload != nullptr) {
    // Payload beyond 56 bytes is dropped; the length byte is the caller's value as given, not
    // payloadLength.
    std::copy_n(payload, std::min(payloadLength, kMaxPayload), p.begin() + kPayloadOffset);
  }
  StampChecksum(p.data());
  return p;
}

std::wstring FormatPacketLine(const uint8_t* b) {
  // Groups of four bytes: three spaces between the first four groups, two between the rest.
  wchar_t line[160];
  std::swprintf(line, sizeof line / sizeof line[0],
                L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   "
                L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  "
                L"%02x %02x %02x %02x  %02x %02x %02x %02x",
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                b[13], b[14], b[15], b[16], b[17], b[18], b[19], b[20], b[21], b[22], b[23], b[24],
                b[25], b[26], b[27], b[28], b[29], b[30], b[31]);
  return line;
}

}  // namespace lumvey::link
