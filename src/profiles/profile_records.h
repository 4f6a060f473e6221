#pragma once
// The plain records a profile hands to the device families and takes back. Field order
// and widths are the device layouts; members a file does not carry are 0 after a read.
#include <array>
#include <cstdint>
#include <string>

namespace lumvey::profiles {

#pragma pack(push, 1)

// The light settings of a profile ("LightInfo"), 14 bytes.
struct LightInfoRecord {
  uint8_t SelectItem = 0;  // light mode: position in the device's light-mode list
  uint8_t Light = 0;       // brightness level 0..4
  uint8_t Speed = 0;       // 0..4
  uint8_t Fx = 0;          // direction
  uint8_t MultiColor = 0;  // 0/1
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Spare[3] = {0, 0, 0};  // not stored in files
  uint8_t ZZCCLedMode = 0;       // second-list mode (keyboards)
  uint8_t CustomGroup = 0;       // selected custom colour group (keyboards)
  uint8_t OldLedmode = 0;
};
static_assert(sizeof(LightInfoRecord) == 14);

// The audio-reactive light settings ("AudioLightInfo"), 9 bytes.
struct AudioLightRecord {
  uint8_t AudioMode = 0;
  uint8_t BkColorR = 0;
  uint8_t BkColorG = 0;
  uint8_t BkColorB = 0;
  uint8_t FgColorR = 0;
  uint8_t FgColorG = 0;
  uint8_t FgColorB = 0;
  uint8_t SevenColorFlags = 0;  // stored as "7ColorFlags"
  uint8_t ColorTypeFlags = 0;
};
static_assert(sizeof(AudioLightRecord) == 9);

// One entry of the per-key effect list ("LightList"), 14 bytes.
struct LightListRecord {
  uint8_t LEDREGMode = 0;
  uint8_t LEDBrightness = 0;
  uint8_t LEDSpeed = 0;
  uint8_t LEDDirection = 0;   // 0/1
  uint8_t LEDMultiColor = 0;  // 0/1
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t Spare1[2] = {0, 0};
  uint8_t Valid = 0;  // 1 when the list element had settings, 0 for a null element
  uint8_t Spare2[3] = {0, 0, 0};
};
static_assert(sizeof(LightListRecord) == 14);

// One key position's assignment beside its factory default, 12 bytes. The packed file
// form is type << 16 | code1 << 8 | code2.
struct KeyAssignmentRecord {
  uint16_t KeyPosition = 0;
  uint8_t Type = 0;
  uint8_t Code1 = 0;
  uint8_t Code2 = 0;
  uint8_t Spare = 0;
  uint16_t DefaultKeyPosition = 0;
  uint8_t DefaultType = 0;
  uint8_t DefaultCode1 = 0;
  uint8_t DefaultCode2 = 0;
  uint8_t DefaultSpare = 0;
};
static_assert(sizeof(KeyAssignmentRecord) == 12);

// One DPI stage of a mouse, 9 bytes as the settings block carries it (values in sensor
// steps, 16-bit little-endian).
struct DpiStageRecord {
  uint8_t StageActive = 0;
  uint8_t StageXY = 0;
  uint16_t StageDPIX = 0;
  uint16_t StageDPIY = 0;
  uint8_t StageColorR = 0;
  uint8_t StageColorG = 0;
  uint8_t StageColorB = 0;
};
static_assert(sizeof(DpiStageRecord) == 9);

// A colour of the keyboard's custom per-key colour groups.
struct CustomKeyColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Alpha = 0;
};
static_assert(sizeof(CustomKeyColor) == 4);

// One step of a custom light effect (".light" files), 24 bytes.
struct CustomLightStep {
  uint8_t LEDREGMode = 0;
  uint8_t LEDBrightness = 0;
  uint8_t LEDSpeed = 0;
  uint8_t LEDDirection = 0;
  uint8_t LEDMultiColor = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t Spare[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t Time = 0;  // duration in milliseconds
  int32_t Cyle = 0;  // repeat count
};
static_assert(sizeof(CustomLightStep) == 24);

#pragma pack(pop)

// A mouse movement-correction entry ("CorrectInfo").
struct CorrectInfoRecord {
  uint8_t CorrectPixThresh = 0;
  uint8_t CorrectMinSq = 0;
  uint8_t CorrectSelect = 0;
  std::wstring CorrectName;
};

// Three 32-bit words, each two 16-bit halves (high << 16 | low).
struct SystemWords {
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  uint32_t w2 = 0;
};

inline constexpr uint32_t PackHalves(uint16_t high, uint16_t low) {
  return (static_cast<uint32_t>(high) << 16) | low;
}

// The packed key assignment of the files.
inline constexpr uint32_t PackAssignment(uint8_t type, uint8_t code1, uint8_t code2) {
  return (static_cast<uint32_t>(type) << 16) | (static_cast<uint32_t>(code1) << 8) | code2;
}

// Ten band values of an equaliser preset.
inline constexpr int kEqBandCount = 10;

}  // namespace lumvey::profiles
