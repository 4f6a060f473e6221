#pragma once
// Synchronised lighting across devices: the shared settings taken from the device the user
// starts it on, and every other device put into the shared effect's mode of its family.
#include <optional>

#include "devices/lighting/shared_effects.h"
#include "devices/usb_device.h"

namespace lumvey::devices {

// The shared settings for a device of `family` in the light state `light`; nothing when its
// mode stands for no shared effect.
std::optional<lighting::SharedLightSettings> SharedSettingsFrom(int family, const LightInfoRecord& light);

// The device's light record in the shared effect's mode of its family with the shared
// brightness, speed, direction, seven-colour flag and colour (other bytes kept); nothing for
// a family without that effect.
std::optional<LightInfoRecord> SharedLightRecord(int family, LightInfoRecord light,
                                                 const lighting::SharedLightSettings& shared);

// Puts the device into the shared effect: its light record as above, sent and stored, and its
// synchronisation on. False (nothing changed) for a family without the effect.
bool JoinSynchronisedLighting(COssiranUSBDevice& device, const lighting::SharedLightSettings& shared);

}  // namespace lumvey::devices
