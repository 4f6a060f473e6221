#pragma once
// The shared effects of synchronised lighting: one colour and one level per step, the same
// for every synchronised device, sent to each as one 32-bit value (red in bits 0-7, green
// 8-15, blue 16-23, level 24-31). Pure functions of the shared settings and a small state, so
// the step sequence can be checked without a thread or a device.
#include <cstdint>
#include <optional>

#include "devices/lighting/light_frame.h"

namespace lumvey::lighting {

enum class SharedEffect : uint8_t { kBreathing = 0, kSteady = 1, kFlashing = 2, kWheel = 3, kOff = 4 };
inline constexpr int kSharedEffectCount = 5;

// What the devices share, copied from the device the user synchronised from.
struct SharedLightSettings {
  SharedEffect effect = SharedEffect::kSteady;
  uint8_t brightness = 4;  // level 0..4
  uint8_t speed = 2;       // level 0..4
  uint8_t direction = 1;   // 0 runs the breathing phase backwards
  bool sevenColour = false;
  Rgb colour{255, 255, 255};
  bool operator==(const SharedLightSettings&) const = default;
};

struct SharedEffectState {
  uint8_t phase = 0;        // breathing curve position 0..127
  uint8_t wheel = 0;        // colour wheel position 0..191
  bool flashOn = false;
  uint64_t lastFlipMs = 0;  // 0 with flashOn false: the first step turns the light on
  bool operator==(const SharedEffectState&) const = default;
};

struct SharedStep {
  Rgb colour;
  uint8_t level = 0;
  bool operator==(const SharedStep&) const = default;
};

inline constexpr uint32_t PackSyncValue(SharedStep step) {
  return uint32_t{step.colour.r} | (uint32_t{step.colour.g} << 8) | (uint32_t{step.colour.b} << 16) |
         (uint32_t{step.level} << 24);
}
inline constexpr SharedStep UnpackSyncValue(uint32_t value) {
  return {{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)},
          static_cast<uint8_t>(value >> 24)};
}

// The synchronisation thread's step count for the shared speed: 28, 23, 18, 13, 7 for speed
// 0..4 and 0 above. Flashing flips every step count × 200 ms.
uint32_t SharedStepCount(uint8_t speed);
// Milliseconds between two steps: the thread passes every millisecond and counts once per
// 2 ms (a pass that finds the clock more than 1 ms past the last count), stepping when the
// count reaches the step count; a step count of 0 is reached in every pass (1 ms).
uint32_t SharedStepPeriodMs(uint8_t speed);

// Advances the effect by one step at time nowMs and returns the step's colour and level.
SharedStep StepSharedEffect(const SharedLightSettings& settings, SharedEffectState& state, uint64_t nowMs);

// The device families' modes that stand for a shared effect. family: the device type
// (1 keyboard, 2 mouse, 3 mouse pad, 7 headset). Nothing for a mode (or family) without one.
std::optional<SharedEffect> SharedEffectOfMode(int family, int mode);
std::optional<int> ModeOfSharedEffect(int family, SharedEffect effect);

}  // namespace lumvey::lighting
