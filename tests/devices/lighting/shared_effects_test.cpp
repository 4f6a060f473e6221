// The shared effects of synchronised lighting step by step, and the mode tables that lead to
// and from them.
#include "devices/lighting/shared_effects.h"

#include <gtest/gtest.h>

#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

SharedLightSettings Settings(SharedEffect effect, uint8_t brightness = 4, bool seven = false) {
  SharedLightSettings s;
  s.effect = effect;
  s.brightness = brightness;
  s.colour = {10, 20, 30};
  s.sevenColour = seven;
  return s;
}

TEST(SharedEffects, ValuesPackColourAndLevel) {
  EXPECT_EQ(PackSyncValue({{0x11, 0x22, 0x33}, 0x44}), 0x44332211u);
  EXPECT_EQ(UnpackSyncValue(0x44332211u), (SharedStep{{0x11, 0x22, 0x33}, 0x44}));
}

TEST(SharedEffects, BreathingFollowsTheCurveBothWays) {
  SharedEffectState state;
  const auto forward = Settings(SharedEffect::kBreathing, 4);
  for (int i = 1; i <= 130; ++i) {
    const SharedStep step = StepSharedEffect(forward, state, 0);
    const int phase = i % 128;
    EXPECT_EQ(state.phase, phase);
    EXPECT_EQ(step.level, 255 * kBreathingCurve[phase] / 256) << i;
    EXPECT_EQ(step.colour, (Rgb{10, 20, 30}));
  }
  // Backwards from 0 it wraps to 127.
  SharedEffectState back;
  auto backward = forward;
  backward.direction = 0;
  StepSharedEffect(backward, back, 0);
  EXPECT_EQ(back.phase, 127);
  // Brightness level 2 scales the curve by 135.
  SharedEffectState dim;
  dim.phase = 62;
  EXPECT_EQ(StepSharedEffect(Settings(SharedEffect::kBreathing, 2), dim, 0).level, 135 * 255 / 256);
}

TEST(SharedEffects, SevenColourBreathingTurnsTheWheelAtTheBottomOfEachBreath) {
  SharedEffectState state;
  const auto s = Settings(SharedEffect::kBreathing, 4, true);
  // Phase 1 is below 2: the wheel moves by 16 at once.
  EXPECT_EQ(StepSharedEffect(s, state, 0).colour, kSpectrum[16]);
  for (int i = 2; i < 128; ++i) StepSharedEffect(s, state, 0);
  EXPECT_EQ(state.wheel, 16);  // unchanged through the breath
  StepSharedEffect(s, state, 0);  // phase 0
  EXPECT_EQ(state.wheel, 32);
  state.wheel = 176;
  StepSharedEffect(s, state, 0);  // 176 + 16 reaches 192: back to 0
  EXPECT_EQ(state.wheel, 0);
}

TEST(SharedEffects, SteadyWheelAndOff) {
  SharedEffectState state;
  EXPECT_EQ(StepSharedEffect(Settings(SharedEffect::kSteady, 1), state, 0), (SharedStep{{10, 20, 30}, 80}));
  EXPECT_EQ(StepSharedEffect(Settings(SharedEffect::kOff), state, 0), (SharedStep{{0, 0, 0}, 0}));
  state.wheel = 190;
  EXPECT_EQ(StepSharedEffect(Settings(SharedEffect::kWheel, 3), state, 0), (SharedStep{kSpectrum[191], 195}));
  EXPECT_EQ(StepSharedEffect(Settings(SharedEffect::kWheel, 3), state, 0), (SharedStep{kSpectrum[0], 195}));
  EXPECT_EQ(kSpectrum[0], (Rgb{255, 1, 0}));
}

TEST(SharedEffects, FlashingFlipsEveryIntervalOfItsSpeed) {
  auto s = Settings(SharedEffect::kFlashing, 4);
  s.speed = 4;  // 7 x 200 ms
  SharedEffectState state;
  EXPECT_EQ(StepSharedEffect(s, state, 1000), (SharedStep{{10, 20, 30}, 255}));  // the first step lights
  EXPECT_EQ(state.wheel, 14);
  EXPECT_EQ(StepSharedEffect(s, state, 1000 + 1399).level, 255);  // not yet
  EXPECT_EQ(StepSharedEffect(s, state, 1000 + 1400), (SharedStep{{0, 0, 0}, 0}));
  EXPECT_EQ(state.wheel, 28);
  s.sevenColour = true;
  EXPECT_EQ(StepSharedEffect(s, state, 1000 + 2800), (SharedStep{kSpectrum[42], 255}));
  state.wheel = 180;
  StepSharedEffect(s, state, 1000 + 4200);
  EXPECT_EQ(state.wheel, 0);  // 194 is past the wheel
  // A clock that went back flips at once instead of waiting for ever.
  const bool was = state.flashOn;
  StepSharedEffect(s, state, 10);
  EXPECT_NE(state.flashOn, was);
}

TEST(SharedEffects, StepPeriodsFollowTheSpeed) {
  // The thread counts once per 2 ms (a pass every millisecond, counted when the clock moved by
  // more than 1 ms) up to the speed's step count; a speed above 4 has step count 0, which is
  // reached in every pass.
  const uint32_t counts[] = {28, 23, 18, 13, 7, 0, 0};
  const uint32_t periods[] = {56, 46, 36, 26, 14, 1, 1};
  for (uint8_t speed = 0; speed < 7; ++speed) {
    EXPECT_EQ(SharedStepCount(speed), counts[speed]) << int(speed);
    EXPECT_EQ(SharedStepPeriodMs(speed), periods[speed]) << int(speed);
  }
  // Flashing at a speed above 4 flips (step count 0 x 200 ms) at every step.
  SharedLightSettings s = Settings(SharedEffect::kFlashing, 4);
  s.speed = 5;
  SharedEffectState state;
  EXPECT_EQ(StepSharedEffect(s, state, 1000).level, 255);
  EXPECT_EQ(StepSharedEffect(s, state, 1001).level, 0);
  EXPECT_EQ(StepSharedEffect(s, state, 1002).level, 255);
}

TEST(SharedEffects, ModesOfEachFamily) {
  const struct {
    int family;
    int modes[kSharedEffectCount];
  } cases[] = {{1, {5, 6, 23, 4, 28}}, {2, {2, 3, 4, 1, 9}}, {3, {2, 3, 4, 1, 8}}, {4, {2, 3, 4, 1, 8}}, {7, {2, 3, 4, 1, 8}}};
  for (const auto& c : cases) {
    for (int e = 0; e < kSharedEffectCount; ++e) {
      const auto effect = static_cast<SharedEffect>(e);
      EXPECT_EQ(ModeOfSharedEffect(c.family, effect), c.modes[e]) << c.family << "/" << e;
      EXPECT_EQ(SharedEffectOfMode(c.family, c.modes[e]), effect) << c.family << "/" << e;
    }
  }
  EXPECT_EQ(SharedEffectOfMode(1, 20), std::nullopt);
  EXPECT_EQ(SharedEffectOfMode(2, 5), std::nullopt);  // a mouse in mode 5 has no shared effect
  EXPECT_EQ(SharedEffectOfMode(5, 2), std::nullopt);  // no shared effects for kind 5
}

}  // namespace
}  // namespace lumvey::lighting
