#pragma once
// The keyboard's 26-byte settings block: the active profile's light mode, brightness, speed,
// colours and system flags. The keyboard keeps the active profile number at offset 0 and
// one record per profile at offset profile x 25 (records overlap by their first byte, the
// profile number).
#include <array>
#include <cstdint>
#include <vector>

#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

inline constexpr size_t kSettingsBlockSize = 26;
inline constexpr uint16_t kSettingsRecordStride = 25;
using SettingsBlock = std::array<uint8_t, kSettingsBlockSize>;

// Light modes the keyboard cannot render itself: the host streams their frames, and the
// settings block carries 0xFE instead of their code.
inline constexpr int kHostLightCode29 = 29;
inline constexpr int kHostLightCode30 = 30;
inline constexpr uint8_t kHostRenderedCode = 0xFE;

namespace settings_byte {
inline constexpr size_t kProfile = 0, kModeCode = 1, kLight = 2, kSpeed = 3, kFx = 4, kMultiColor = 5,
                        kRed = 6, kGreen = 7, kBlue = 8, kByte16 = 16, kByte17 = 17, kZZCCLedMode = 18,
                        kWFlag = 19, kKey6Flag = 20, kWinFlag = 21, kPollingRate = 22, kCustomGroup = 25;
}  // namespace settings_byte

// The keyboard's system settings ("SystemStages").
struct SystemStages {
  uint16_t Repeat = 0;
  uint16_t RepeatDelay = 0;
  uint16_t Key6Flag = 0;
  uint16_t PollingRate = 0;
  uint16_t WFlag = 0;
  uint16_t WinFlag = 0;
  bool operator==(const SystemStages&) const = default;
};

// The block written for a light record and the system stages. modeCodes is the light-mode
// list's "value" column: SelectItem indexes it (a mode outside the list sends its own number).
SettingsBlock EncodeSettingsBlock(uint8_t profileNumber, const LightInfoRecord& light, const SystemStages& system,
                                  const std::vector<int>& modeCodes);

struct DecodedSettings {
  uint8_t profileNumber = 0;
  LightInfoRecord light;      // SelectItem is the current mode when the block says 0xFE
  bool hostRendered = false;  // the block carried 0xFE
  uint16_t WFlag = 0, Key6Flag = 0, WinFlag = 0;
};

// Reads a block back. The mode code becomes the first list position with that code (a code
// not in the list stays as it is); 0xFE keeps currentMode. Light and Speed are bounded to
// 0..4 since the block comes from the device.
DecodedSettings DecodeSettingsBlock(const SettingsBlock& block, const std::vector<int>& modeCodes, uint8_t currentMode);

}  // namespace lumvey::devices
