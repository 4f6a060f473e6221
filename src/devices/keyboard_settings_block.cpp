/*
 * Converts between a profile's light record plus system stages and the keyboard's 26-byte settings
 * block, one field per byte at the offsets of settings_byte. Encode turns the record's list
 * position into the device mode code and sends modes 29 and 30 as the host-rendered marker. Decode
 * maps a code back through ModeNumberForCode, and speed is reversed in both directions.
 */
#include "devices/keyboard_settings_block.h"

#include <algorithm>

#include "profiles/light_data.h"
#include "devices/profile_names.h"

namespace lumvey::devices {

using namespace settings_byte;

SettingsBlock EncodeSettingsBlock(uint8_t profileNumber, const LightInfoRecord& light, const SystemStages& system,
                                  const std::vector<int>& modeCodes) {
  // Bytes that no field writes, such as offsets 16 and 17, stay zero.
  SettingsBlock b{};
  b[kProfile] = profileNumber;
  // SelectItem indexes the code list; a position past the end of the list is sent as its own
  // number.
  const int code = light.SelectItem < modeCodes.size() ? modeCodes[light.SelectItem] : light.SelectItem;
  // The test is on the code after lookup, so a list entry whose code is 29 or 30 is also sent as
  // 0xFE.
  b[kModeCode] = (code == kHostLightCode29 || code == kHostLightCode30) ? kHostRenderedCode : static_cast<uint8_t>(code);
  b[kLight] = light.Light;
  // The keyboard counts speed the other way round.
  b[kSpeed] = static_cast<uint8_t>(4 - std::min<int>(light.Speed, 4));
  b[kFx] = light.Fx;
  b[kMultiColor] = light.MultiColor;
  b[kRed] = light.Red;
  b[kGreen] = light.Green;
  b[kBlue] = light.Blue;
  b[kZZCCLedMode] = light.ZZCCLedMode;
  b[kWFlag] = static_cast<uint8_t>(system.WFlag);
  b[kKey6Flag] = static_cast<uint8_t>(system.Key6Flag);
  b[kWinFlag] = static_cast<uint8_t>(system.WinFlag);
  b[kPollingRate] = static_cast<uint8_t>(system.PollingRate);
  b[kCustomGroup] = light.CustomGroup;
  return b;
}

DecodedSettings DecodeSettingsBlock(const SettingsBlock& block, const std::vector<int>& modeCodes, uint8_t currentMode) {
  DecodedSettings d;
  d.profileNumber = block[kProfile];
  const uint8_t code = block[kModeCode];
  d.hostRendered = code == kHostRenderedCode;
  // A host-rendered block does not say which host mode it was, so the caller's current mode is
  // kept.
  d.light.SelectItem = d.hostRendered ? currentMode : static_cast<uint8_t>(ModeNumberForCode(modeCodes, code));
  d.light.Light = std::min<uint8_t>(block[kLight], 4);
  // This is the same reversal as Encode, bounded first: a stored 3 decodes to 1, and any byte
  // above 4 decodes to 0.
  d.light.Speed = static_cast<uint8_t>(4 - std::min<int>(block[kSpeed], 4));
  d.light.Fx = block[kFx];
  d.light.MultiColor = block[kMultiColor];
  d.light.Red = block[kRed];
  d.light.Green = block[kGreen];
  d.light.Blue = block[kBlue];
  d.light.ZZCCLedMode = block[kZZCCLedMode];
  d.light.CustomGroup = block[kCustomGroup];
  d.WFlag = block[kWFlag];
  d.Key6Flag = block[kKey6Flag];
  d.WinFlag = block[kWinFlag];
  return d;
}

}  // namespace lumvey::devices
