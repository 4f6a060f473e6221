#pragma once
// The 64-byte command packet as the firmware sees it: report id 4, a 16-bit checksum over
// bytes 3..63 (low byte first), command code, length, 16-bit address (low byte first),
// status, then up to 56 payload bytes. Answers use the same layout.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lumvey::sim {

inline constexpr size_t kPacketSize = 64;
inline constexpr size_t kPayloadOffset = 8;
inline constexpr size_t kMaxPayload = kPacketSize - kPayloadOffset;  // 56
inline constexpr uint8_t kCommandReportId = 4;
inline constexpr uint8_t kEventReportId = 3;

// Status byte of an answer.
inline constexpr uint8_t kStatusOk = 0x00;
inline constexpr uint8_t kStatusRefused = 0xFF;      // unknown command, address or length out of range
inline constexpr uint8_t kStatusBadPacket = 0xFE;    // checksum does not match: nothing was done

// Command codes.
enum Command : uint8_t {
  kCmdBegin = 0x01,
  kCmdEnd = 0x02,
  kCmdReadInfo = 0x03,
  kCmdReadSettings = 0x05,
  kCmdWriteSettings = 0x06,
  kCmdReadKeyTable = 0x07,
  kCmdWriteKeyTable = 0x09,
  kCmdWriteColours = 0x0B,
  kCmdLightFrame = 0x12,
  kCmdWriteMacro = 0x15,
  kCmdWriteShoot = 0x17,
  kCmdReadPower = 0x1A,
  kCmdReadKeyAttributes = 0x1B,
  kCmdResumeLight = 0x1C,
  kCmdLinkProbe = 0xAA,
};

using Packet = std::array<uint8_t, kPacketSize>;

// Sum of bytes 3..63 as unsigned bytes (16 bits kept).
inline uint16_t PacketChecksum(const Packet& p) {
  uint32_t sum = 0;
  for (size_t i = 3; i < kPacketSize; ++i) sum += p[i];
  return static_cast<uint16_t>(sum);
}

inline void StampChecksum(Packet& p) {
  const uint16_t sum = PacketChecksum(p);
  p[1] = static_cast<uint8_t>(sum & 0xFF);
  p[2] = static_cast<uint8_t>(sum >> 8);
}

inline bool ChecksumMatches(const Packet& p) {
  const uint16_t sum = PacketChecksum(p);
  return p[1] == (sum & 0xFF) && p[2] == (sum >> 8);
}

inline uint16_t PacketAddress(const Packet& p) { return static_cast<uint16_t>(p[5] | (p[6] << 8)); }

// Builds a request the way the host does (used by tests and by devsim's self checks).
inline Packet MakeRequest(uint8_t code, uint8_t length, uint16_t address, const uint8_t* payload = nullptr,
                          size_t payloadLen = 0) {
  Packet p{};
  p[0] = kCommandReportId;
  p[3] = code;
  p[4] = length;
  p[5] = static_cast<uint8_t>(address & 0xFF);
  p[6] = static_cast<uint8_t>(address >> 8);
  for (size_t i = 0; i < payloadLen && i < kMaxPayload; ++i) p[kPayloadOffset + i] = payload[i];
  StampChecksum(p);
  return p;
}

}  // namespace lumvey::sim
