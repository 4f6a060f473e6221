/*
 * Converts between a profile's values and the mouse's settings record. EncodeMouseSettings packs a
 * MouseSettingsInput into the 66 bytes the host writes, and DecodeMouseSettings unpacks a 71-byte
 * read into light values, active stage, polling index and five stage records. Both sides use the
 * mouse_byte offsets. Both translate the light mode through the same modeCodes list and store
 * 16-bit fields low byte first.
 */
#include "devices/mouse_settings_block.h"

#include <algorithm>

#include "profiles/light_data.h"

namespace lumvey::devices {

using namespace mouse_byte;

namespace {

// Low byte first; the caller keeps at + 1 inside b, which every fixed offset used here does.
void Put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

MouseSettingsWrite EncodeMouseSettings(const MouseSettingsInput& in, const std::vector<int>& modeCodes) {
  MouseSettingsWrite b{};
  b[kProfile] = in.profileNumber;
  // The host's own effects (the sequence modes) leave the mouse in its first mode.
  const int mode = in.light.SelectItem >= kMouseFirstHostMode ? 0 : in.light.SelectItem;
  // The list position becomes its code: SelectItem 2 with codes {0, 5, 7} sends 7, while position
  // 3 lies past that list and sends 3.
  const int code = static_cast<size_t>(mode) < modeCodes.size() ? modeCodes[static_cast<size_t>(mode)] : mode;
  b[kModeCode] = static_cast<uint8_t>(code);
  b[kLight] = in.light.Light;
  // The mouse counts speed the other way round.
  b[kSpeed] = static_cast<uint8_t>(4 - std::min<int>(in.light.Speed, 4));
  b[kFx] = in.light.Fx;
  b[kMultiColor] = in.light.MultiColor;
  b[kRed] = in.light.Red;
  b[kGreen] = in.light.Green;
  b[kBlue] = in.light.Blue;
  b[kPollingRate] = in.pollingIndex;
  b[kActiveStage] = in.activeStage;
  // b starts zeroed, so stages the input lacks stay all zero.
  const size_t stages = std::min<size_t>(in.stages.size(), kMouseDpiStages);
  for (size_t i = 0; i < stages; ++i) {
    const DpiStageRecord& s = in.stages[i];
    // Stage i starts at 14 + 9i; the fifth ends at byte 58, just before byte 59.
    const size_t at = kStages + kDpiStageBytes * i;
    b[at] = s.StageActive;
    b[at + 1] = s.StageXY;
    Put16(b, at + 2, s.StageDPIX);
    Put16(b, at + 4, s.StageDPIY);
    b[at + 6] = s.StageColorR;
    b[at + 7] = s.StageColorG;
    b[at + 8] = s.StageColorB;
  }
  b[kConstant59] = in.byte59;
  Put16(b, kScreenWidth, in.screenWidth);
  Put16(b, kScreenHeight, in.screenHeight);
  // Only the first selected entry counts; with none, bytes 64 and 65 stay zero.
  const auto selected = std::find_if(in.correction.begin(), in.correction.end(),
                                     [](const CorrectInfoRecord& c) { return c.CorrectSelect != 0; });
  if (selected != in.correction.end()) {
    b[kCorrectMinSq] = selected->CorrectMinSq;
    b[kCorrectPixThresh] = selected->CorrectPixThresh;
  }
  return b;
}

DpiStageRecord StageFromBytes(std::span<const uint8_t, kDpiStageBytes> s) {
  DpiStageRecord r;
  r.StageActive = s[0];
  r.StageXY = s[1];
  r.StageDPIX = static_cast<uint16_t>(s[2] | s[3] << 8);
  r.StageDPIY = static_cast<uint16_t>(s[4] | s[5] << 8);
  r.StageColorR = s[6];
  r.StageColorG = s[7];
  r.StageColorB = s[8];
  return r;
}

DecodedMouseSettings DecodeMouseSettings(const MouseSettingsBlock& block, const std::vector<int>& modeCodes,
                                         const LightInfoRecord& current) {
  DecodedMouseSettings d;
  d.profileNumber = block[kProfile];
  d.light = current;
  d.light.SelectItem = static_cast<uint8_t>(ModeNumberForCode(modeCodes, block[kModeCode]));
  d.light.Light = std::min<uint8_t>(block[kLight], 4);
  // Undoes the reversal: a stored 3 reads as Speed 1.
  d.light.Speed = static_cast<uint8_t>(4 - std::min<int>(block[kSpeed], 4));
  d.light.MultiColor = block[kMultiColor];
  d.light.Red = block[kRed];
  d.light.Green = block[kGreen];
  d.light.Blue = block[kBlue];
  d.activeStage = std::min<uint8_t>(block[kActiveStage], kMouseDpiStages - 1);
  d.pollingIndex = std::min<uint8_t>(block[kPollingRate], kMousePollingRates - 1);
  for (size_t i = 0; i < kMouseDpiStages; ++i) {
    d.stages[i] = StageFromBytes(std::span<const uint8_t, kDpiStageBytes>(block.data() + kStages + kDpiStageBytes * i,
                                                                          kDpiStageBytes));
  }
  return d;
}

}  // namespace lumvey::devices
