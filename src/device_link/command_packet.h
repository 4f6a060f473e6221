#pragma once
// The 64-byte command packet shared by every command and its answer:
//   0 report id (4) | 1-2 checksum (low, high) | 3 code | 4 length | 5-6 address (low, high)
//   7 status (0 in requests; 0xFF / 0xFE are errors in answers) | 8-63 payload
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumvey::link {

inline constexpr size_t kPacketSize = 64;
inline constexpr size_t kPayloadOffset = 8;
inline constexpr size_t kMaxPayload = kPacketSize - kPayloadOffset;  // 56
inline constexpr uint8_t kReportId = 4;

inline constexpr size_t kCodeByte = 3;
inline constexpr size_t kLengthByte = 4;
inline constexpr size_t kAddressLowByte = 5;
inline constexpr size_t kAddressHighByte = 6;
inline constexpr size_t kStatusByte = 7;

inline constexpr uint8_t kStatusFailed = 0xFF;
inline constexpr uint8_t kStatusRejected = 0xFE;
// The receiver puts this in the code byte when the peripheral behind it cannot be reached.
inline constexpr uint8_t kCodeUnreachable = 0xAA;

using Packet = std::array<uint8_t, kPacketSize>;

// Sum of bytes 3..63 as unsigned bytes; low byte goes to byte 1, the next to byte 2.
uint16_t PacketChecksum(const uint8_t* packet64);
void StampChecksum(uint8_t* packet64);

// One request: code, length, address and payload in place, checksum last.
Packet MakeRequest(uint8_t code, uint8_t length, uint16_t address, const uint8_t* payload = nullptr,
                   size_t payloadLength = 0);

// The trace format of a packet: two lines (bytes 0-31, 32-63) grouped in fours.
std::wstring FormatPacketLine(const uint8_t* bytes32);

}  // namespace lumvey::link
