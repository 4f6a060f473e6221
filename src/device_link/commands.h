#pragma once
// The command set of the peripherals: one function per command code. Each builds its
// packets, takes its lock per packet, exchanges them on the transport and judges the
// answer's status byte. Every function returns a Result code (kOk on success), except the
// link probe, which answers a truth value. The writes that go in chunks tell through
// `written` (when given) how many bytes the device took before a failure stopped them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device_link/command_transport.h"

namespace lumvey::link {

enum CommandCode : uint8_t {
  kCmdBeginTransaction = 0x01,
  kCmdEndTransaction = 0x02,
  kCmdReadDeviceInfo = 0x03,
  kCmdReadSettings = 0x05,
  kCmdWriteSettings = 0x06,
  kCmdReadKeyTable = 0x07,
  kCmdWriteKeyTable = 0x09,
  kCmdWriteKeyColours = 0x0B,
  kCmdLightFrame = 0x12,
  kCmdWriteMacro = 0x15,
  kCmdWriteShoot = 0x17,
  kCmdReadPowerStatus = 0x1A,
  kCmdReadKeyAttributes = 0x1B,
  kCmdResumeLightControl = 0x1C,
  kCmdLinkProbe = 0xAA,
};

inline constexpr size_t kDeviceInfoSize = 34;
inline constexpr size_t kPowerStatusSize = 6;
inline constexpr uint8_t kShootChunk = 56;
// The stride between custom colour groups in the keyboard's colour memory.
inline constexpr uint32_t kColourGroupStride = 512;

[[nodiscard]] int BeginTransaction(CCommandTransport& t);
// Pauses 10 ms first so the device has finished the last write of the group.
[[nodiscard]] int EndTransaction(CCommandTransport& t);
[[nodiscard]] int ResumeLightControl(CCommandTransport& t);

// 34 bytes from address 0.
[[nodiscard]] int ReadDeviceInfo(CCommandTransport& t, std::span<uint8_t> dest);
[[nodiscard]] int ReadSettings(CCommandTransport& t, std::span<uint8_t> dest, uint16_t address);
[[nodiscard]] int WriteSettings(CCommandTransport& t, std::span<const uint8_t> src, uint16_t address,
                                size_t* written = nullptr);
// BlockSize() bytes from address 0 (dest must hold them).
[[nodiscard]] int ReadKeyTable(CCommandTransport& t, std::span<uint8_t> dest);
// BlockSize() bytes from address 0; profile must be 0 (kBadProfile otherwise, nothing sent).
[[nodiscard]] int WriteKeyTable(CCommandTransport& t, std::span<const uint8_t> src, int profile,
                                size_t* written = nullptr);
// BlockSize() / 3 bytes from address 0.
[[nodiscard]] int ReadKeyAttributes(CCommandTransport& t, std::span<uint8_t> dest);
// Colours of one custom group at address index * stride.
[[nodiscard]] int WriteKeyColours(CCommandTransport& t, std::span<const uint8_t> src, uint32_t index,
                                  uint32_t stride = kColourGroupStride, size_t* written = nullptr);
// Host-rendered light frame: dropped while another exchange runs, never sent over the receiver.
[[nodiscard]] int SendLightFrame(CCommandTransport& t, std::span<const uint8_t> src);
[[nodiscard]] int WriteMacroData(CCommandTransport& t, std::span<const uint8_t> src, size_t* written = nullptr);
// Always 56-byte chunks, no command lock.
[[nodiscard]] int WriteShootData(CCommandTransport& t, std::span<const uint8_t> src, size_t* written = nullptr);
// One packet; dest.size() is the length asked for (at most 56).
[[nodiscard]] int ReadPowerStatus(CCommandTransport& t, std::span<uint8_t> dest, uint16_t address = 0);
// True when the peripheral behind the receiver answers; always true (and silent) by cable.
[[nodiscard]] bool ProbeLink(CCommandTransport& t);

}  // namespace lumvey::link
