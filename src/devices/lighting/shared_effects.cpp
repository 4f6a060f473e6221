/*
 * Steps the synchronised lighting's five shared effects and maps them to and from each family's
 * mode numbers. StepSharedEffect reads the settings and a state the caller owns, advances that
 * state by one step at the time the caller passes in, and returns the colour and level to send.
 * SharedStepCount and SharedStepPeriodMs turn the speed level into the thread's step count and the
 * milliseconds between steps. ModesOf picks one fixed five-entry table per family, and both
 * mapping functions search or index that table, returning nothing for families it does not list.
 */
#include "devices/lighting/shared_effects.h"

#include <array>

#include "devices/lighting/base_effects.h"
#include "devices/lighting/light_tables.h"
#include "families/device_families.h"

namespace lumvey::lighting {
namespace {

constexpr uint8_t kCurveLength = 128;
constexpr uint8_t kBreathingWheelStep = 16;
constexpr uint8_t kFlashWheelStep = 14;

// Per family, the mode of shared effect 0..4 (breathing, steady, flashing, wheel, off).
constexpr std::array<int, kSharedEffectCount> kKeyboardModes = {5, 6, 23, 4, 28};
constexpr std::array<int, kSharedEffectCount> kMouseModes = {2, 3, 4, 1, 9};
constexpr std::array<int, kSharedEffectCount> kPadAndHeadsetModes = {2, 3, 4, 1, 8};

const std::array<int, kSharedEffectCount>* ModesOf(int family) {
  using namespace families;
  switch (family) {
    case kTypeKeyboard:
    case kTypeKeyboardReceiver: return &kKeyboardModes;
    case kTypeMouse:
    case kTypeMouseReceiver: return &kMouseModes;
    case kTypeMousePad:
    case 4:  // the light kind of a second headset model, no family here yet
    case kTypeHeadset: return &kPadAndHeadsetModes;
    default: return nullptr;
  }
}

// For example, level 255 with a curve value of 128 gives 255 × 128 / 256 = 127.
uint8_t Scaled(uint8_t level, uint8_t curve) { return static_cast<uint8_t>(uint32_t{level} * curve / 256); }

}  // namespace

// Any speed above 4 gives 0, which SharedStepPeriodMs turns into a step on every pass.
uint32_t SharedStepCount(uint8_t speed) { return speed <= 4 ? SlowPasses(speed) : 0; }

uint32_t SharedStepPeriodMs(uint8_t speed) {
  const uint32_t count = SharedStepCount(speed);
  // Each count takes 2 ms, so speed 0 (count 28) steps every 56 ms and speed 4 (count 7) every 14
  // ms.
  return count == 0 ? 1 : 2 * count;
}

SharedStep StepSharedEffect(const SharedLightSettings& s, SharedEffectState& state, uint64_t nowMs) {
  const uint8_t level = BrightnessOf(s.brightness);
  // A caller's out-of-range phase or wheel restarts at 0 before stepping, which keeps the curve
  // and spectrum lookups in bounds.
  state.phase = state.phase < kCurveLength ? state.phase : 0;
  state.wheel = state.wheel < kWheelSize ? state.wheel : 0;
  switch (s.effect) {
    case SharedEffect::kBreathing: {
      state.phase = StepPhase(s.direction != 0, kCurveLength, state.phase, 1);
      Rgb colour = s.colour;
      if (s.sevenColour) {
        // The colour moves 16 wheel entries only on steps where the phase lands on 0 or 1, which
        // is once per pass through the curve.
        if (state.phase < 2) state.wheel = StepPhase(true, kWheelSize, state.wheel, kBreathingWheelStep);
        colour = kSpectrum[state.wheel];
      }
      return {colour, Scaled(level, kBreathingCurve[state.phase])};
    }
    case SharedEffect::kSteady:
      return {s.colour, level};
    case SharedEffect::kFlashing: {
      // A clock that went back flips at once rather than never.
      if (state.lastFlipMs == 0 || nowMs < state.lastFlipMs || nowMs - state.lastFlipMs >= uint64_t{SharedStepCount(s.speed)} * 200) {
        state.flashOn = !state.flashOn;
        // A time of 0 is stored as 1, so the never-flipped marker stays distinct.
        state.lastFlipMs = nowMs == 0 ? 1 : nowMs;
        const unsigned next = unsigned{state.wheel} + kFlashWheelStep;
        // The wheel advances 14 entries on every flip, whether the light turns on or off, and
        // returns to 0 once it passes the end.
        state.wheel = static_cast<uint8_t>(next >= kWheelSize ? 0 : next);
      }
      if (!state.flashOn) return {{0, 0, 0}, 0};
      return {s.sevenColour ? kSpectrum[state.wheel] : s.colour, level};
    }
    case SharedEffect::kWheel:
      state.wheel = StepPhase(true, kWheelSize, state.wheel, 1);
      return {kSpectrum[state.wheel], level};
    case SharedEffect::kOff:
      break;
  }
  return {{0, 0, 0}, 0};
}

std::optional<SharedEffect> SharedEffectOfMode(int family, int mode) {
  const auto* modes = ModesOf(family);
  if (modes == nullptr) return std::nullopt;
  // The first slot holding the mode wins. For example, keyboard mode 23 gives kFlashing, and a
  // mode found in no slot gives nothing.
  for (int e = 0; e < kSharedEffectCount; ++e) {
    if ((*modes)[e] == mode) return static_cast<SharedEffect>(e);
  }
  return std::nullopt;
}

std::optional<int> ModeOfSharedEffect(int family, SharedEffect effect) {
  const auto* modes = ModesOf(family);
  const auto e = static_cast<size_t>(effect);
  // An effect value past the table's five slots gives nothing, just like an unknown family.
  if (modes == nullptr || e >= modes->size()) return std::nullopt;
  return (*modes)[e];
}

}  // namespace lumvey::lighting
