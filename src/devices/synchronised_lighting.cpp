/*
 * Translates between a device's light record and the family-independent shared settings of
 * synchronised lighting, in both directions, through the shared-effect tables. The settings are
 * read from the device synchronisation starts on, mapped back onto each other device's mode, then
 * set, written, saved and marked as synchronised.
 */
#include "devices/synchronised_lighting.h"

#include "platform/trace/trace.h"

namespace lumvey::devices {

std::optional<lighting::SharedLightSettings> SharedSettingsFrom(int family, const LightInfoRecord& light) {
  const auto effect = lighting::SharedEffectOfMode(family, light.SelectItem);
  if (!effect) return std::nullopt;
  lighting::SharedLightSettings s;
  s.effect = *effect;
  s.brightness = light.Light;
  s.speed = light.Speed;
  s.direction = light.Fx;
  // Any non-zero MultiColor byte reads as seven-colour; on the way back it is written as exactly 1
  // or 0.
  s.sevenColour = light.MultiColor != 0;
  s.colour = {light.Red, light.Green, light.Blue};
  return s;
}

std::optional<LightInfoRecord> SharedLightRecord(int family, LightInfoRecord light,
                                                 const lighting::SharedLightSettings& shared) {
  const auto mode = lighting::ModeOfSharedEffect(family, shared.effect);
  if (!mode) return std::nullopt;
  light.SelectItem = static_cast<uint8_t>(*mode);
  light.Light = shared.brightness;
  light.Speed = shared.speed;
  light.Fx = shared.direction;
  light.MultiColor = shared.sevenColour ? 1 : 0;
  light.Red = shared.colour.r;
  light.Green = shared.colour.g;
  light.Blue = shared.colour.b;
  return light;
}

bool JoinSynchronisedLighting(COssiranUSBDevice& device, const lighting::SharedLightSettings& shared) {
  const auto light = SharedLightRecord(device.DeviceType(), device.GetLightSettings(), shared);
  if (!light) return false;
  device.SetLightSettings(*light);
  device.WriteSettings(0, 0);
  // A failed save only leaves a trace: the device already holds the record, and synchronisation is
  // still turned on.
  if (!device.CommitProfile()) trace::Write(L"synchronised lighting: the profile could not be saved");
  device.SetLightSync(true);
  return true;
}

}  // namespace lumvey::devices
