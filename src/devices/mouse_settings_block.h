#pragma once
// The mouse's settings block: one 128-byte record per profile at profile x 128 (the active
// profile number sits at offset 0, inside profile 0's record). The host writes the first
// 66 bytes of a record and reads 71:
//   0 profile number       1 light mode code    2 brightness      3 4 - speed
//   4 direction            5 multicolour        6..8 red, green, blue          9, 10 zero
//   11 polling-rate index  12 active DPI stage  13 zero
//   14 + 9i .. 22 + 9i     DPI stage i (i = 0..4) as its 9-byte record, zero when missing
//   59 1                   60..61 screen width  62..63 screen height (little-endian)
//   64 CorrectMinSq, 65 CorrectPixThresh of the first selected correction entry (0 if none)
//   66..70 read only (kept, not interpreted)
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/profile_names.h"
#include "profiles/profile_records.h"

namespace lumvey::devices {

inline constexpr size_t kMouseSettingsWriteSize = 66;
inline constexpr size_t kMouseSettingsReadSize = 71;
inline constexpr uint16_t kMouseSettingsStride = 128;
inline constexpr int kMouseDpiStages = 5;
inline constexpr size_t kDpiStageBytes = 9;
// Light modes from this number on are the host's own effects: the mouse is given mode 0.
inline constexpr int kMouseFirstHostMode = 10;
// The mouse has four polling rates (125, 250, 500, 1000 Hz).
inline constexpr int kMousePollingRates = 4;

using MouseSettingsBlock = std::array<uint8_t, kMouseSettingsReadSize>;
using MouseSettingsWrite = std::array<uint8_t, kMouseSettingsWriteSize>;

namespace mouse_byte {
inline constexpr size_t kProfile = 0, kModeCode = 1, kLight = 2, kSpeed = 3, kFx = 4, kMultiColor = 5, kRed = 6,
                        kGreen = 7, kBlue = 8, kByte9 = 9, kPollingRate = 11, kActiveStage = 12, kStages = 14,
                        kConstant59 = 59, kScreenWidth = 60, kScreenHeight = 62, kCorrectMinSq = 64,
                        kCorrectPixThresh = 65;
}  // namespace mouse_byte

struct MouseSettingsInput {
  uint8_t profileNumber = 0;
  LightInfoRecord light;
  std::vector<DpiStageRecord> stages;  // stages past the fifth are not sent
  uint8_t activeStage = 0;
  uint8_t pollingIndex = 0;
  uint8_t byte59 = 1;
  uint16_t screenWidth = 1920;
  uint16_t screenHeight = 1080;
  std::vector<CorrectInfoRecord> correction;
};

// modeCodes is the light-mode list's "value" column; SelectItem indexes it (a mode outside the
// list sends its own number).
MouseSettingsWrite EncodeMouseSettings(const MouseSettingsInput& in, const std::vector<int>& modeCodes);

struct DecodedMouseSettings {
  uint8_t profileNumber = 0;
  // SelectItem, Light, Speed, MultiColor, Red, Green, Blue from the block; the rest (Fx among
  // them) as `current` had them.
  LightInfoRecord light;
  uint8_t activeStage = 0;   // bounded to 0..4
  uint8_t pollingIndex = 0;  // bounded to 0..3 (not taken back into the profile)
  std::array<DpiStageRecord, kMouseDpiStages> stages{};  // as the mouse has them (not taken back)
};

// Reads a block back. The mode code becomes the first list position with that code (a code not
// in the list stays as it is); brightness, speed, stage and polling index are bounded since
// the block comes from the device.
DecodedMouseSettings DecodeMouseSettings(const MouseSettingsBlock& block, const std::vector<int>& modeCodes,
                                         const LightInfoRecord& current);

DpiStageRecord StageFromBytes(std::span<const uint8_t, kDpiStageBytes> bytes);

}  // namespace lumvey::devices
