#pragma once
// DPI values of the mouse. A DPI stage is kept in sensor steps (the slider's units); the user
// sees and types DPI. The information block says how the two relate: the step (byte 11), the
// smallest DPI (bytes 14..15), the sensor (bytes 9..10) and the largest stage value
// (bytes 12..13). Sensor 0x3325 counts 200 DPI a step above its 48th step (5000 DPI).
//
// Everything here takes the information block as the mouse sent it: a step of 0 never
// divides, and every stage value comes out within 0 .. the largest stage.
#include <cstdint>
#include <span>
#include <string_view>

namespace lumvey::devices {

inline constexpr uint16_t kSensorCoarseAbove5000 = 0x3325;
// Sensor 0x3325: the step at which its coarse steps start, their size, and the DPI there.
inline constexpr int kCoarseFromStep = 48;
inline constexpr int kCoarseStepDpi = 200;
inline constexpr int kCoarseFromDpi = 5000;

struct DpiInfo {
  uint16_t sensor = 0;
  uint8_t step = 0;           // DPI per slider step
  uint16_t largestStage = 0;  // the slider's maximum
  uint16_t smallestDpi = 0;   // the DPI of stage value 0
  bool operator==(const DpiInfo&) const = default;
};

// The DPI fields of a 34-byte information block (a shorter block gives zeros).
DpiInfo DpiInfoFromBlock(std::span<const uint8_t> info);

// The DPI shown for a stage value (the value first bounded to 0 .. largest stage).
int StageToDpi(const DpiInfo& info, int stage);
// The stage value for a typed DPI: below the smallest DPI it is raised to it; the result is
// bounded to 0 .. largest stage (a step of 0 gives 0).
int DpiToStage(const DpiInfo& info, int dpi);
// The same for the edit's text: empty counts as "0"; leading digits count, as the edit's own
// number conversion takes them (anything else is 0); huge numbers saturate.
int DpiTextToStage(const DpiInfo& info, std::string_view text);
int DpiTextToStage(const DpiInfo& info, std::wstring_view text);
// The largest DPI the edit accepts: what the largest stage shows.
int LargestDpi(const DpiInfo& info);

}  // namespace lumvey::devices
