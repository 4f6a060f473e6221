// The constant tables where a wrong value shows as a wrong colour, and the base effects every
// device family shares: phase stepping, decay, ring rotation and the blink periods.
#include <gtest/gtest.h>

#include <vector>

#include "devices/lighting/base_effects.h"
#include "devices/lighting/light_tables.h"

using namespace lumvey::lighting;

// Each 32-entry segment of the spectrum ramps one channel, so both ends of every segment are
// checked; Wheel takes its index modulo 192, as Wheel(232) giving entry 40 shows.
TEST(LightTables, SpectrumSegmentBoundaries) {
  struct Case {
    size_t index;
    Rgb colour;
  };
  const Case cases[] = {
      {0, {255, 1, 0}},   {31, {255, 255, 0}}, {32, {248, 255, 0}}, {63, {0, 255, 0}},
      {64, {0, 255, 1}},  {95, {0, 255, 255}}, {96, {0, 248, 255}}, {127, {0, 0, 255}},
      {128, {1, 0, 255}}, {159, {255, 0, 255}}, {160, {255, 0, 248}}, {191, {255, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(kSpectrum[c.index], c.colour) << "entry " << c.index;
  // Entry 192 repeats entry 0, so an index that reaches 192 before wrapping still reads a valid
  // colour.
  EXPECT_EQ(kSpectrum[192], kSpectrum[0]);
  EXPECT_EQ(Wheel(192 + 40), kSpectrum[40]);
}

// The 128-entry curve rises from 0 to a two-entry plateau of 255 at 63 and 64, then mirrors itself
// back down to 0.
TEST(LightTables, BreathingCurvePeaksInTheMiddleAndIsSymmetric) {
  EXPECT_EQ(kBreathingCurve[0], 0);
  EXPECT_EQ(kBreathingCurve[63], 255);
  EXPECT_EQ(kBreathingCurve[64], 255);
  EXPECT_EQ(kBreathingCurve[127], 0);
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(kBreathingCurve[i], kBreathingCurve[127 - i]) << i;
}

// Out-of-range file values are clamped rather than rejected: brightness 200 gives full 255, and
// speed 99 gives the 1400 ms interval of speed 4.
TEST(LightTables, LevelsFromFilesAreBounded) {
  EXPECT_EQ(BrightnessOf(3), 195);
  EXPECT_EQ(BrightnessOf(200), 255);
  EXPECT_EQ(BlinkIntervalMs(0), 5600u);
  EXPECT_EQ(BlinkIntervalMs(99), 1400u);
}

// Forward steps wrap to 0 at the limit; backward steps that would go below 0 land on limit minus
// increment (10 − 16 → 176 with limit 192). A phase already past the limit goes to 0 forwards and
// to limit − 1 backwards; limit 0 always yields 0.
TEST(BaseEffects, StepPhaseWrapsBothWays) {
  struct Case {
    bool forward;
    uint8_t limit, phase, increment, expected;
  };
  const Case cases[] = {
      {true, 128, 126, 1, 127},  {true, 128, 127, 1, 0},    {false, 128, 5, 1, 4},
      {false, 128, 0, 1, 127},   {true, 192, 176, 16, 0},   {false, 192, 0, 16, 176},
      {false, 192, 10, 16, 176},  // would go below 0
      {true, 96, 150, 1, 0},     {false, 96, 150, 1, 95},  // a phase left from a longer cycle
      {true, 0, 7, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepPhase(c.forward, c.limit, c.phase, c.increment), c.expected)
        << c.forward << " " << int(c.limit) << " " << int(c.phase) << " " << int(c.increment);
}

// Large levels fall in big steps (200 → 160 → 120 → 90), smaller ones in smaller steps, and from
// 14 the level drops by one each call until it reaches 0.
TEST(BaseEffects, FadeFrom200InMode0) {
  std::vector<int> seen;
  uint8_t level = 200;
  for (int i = 0; i < 30 && level != 0; ++i) {
    seen.push_back(level);
    level = FadeKeyLevel(level, 0);
  }
  seen.push_back(level);
  std::vector<int> expected = {200, 160, 120, 90, 60, 45, 30, 22, 14};
  for (int v = 13; v >= 0; --v) expected.push_back(v);
  EXPECT_EQ(seen, expected);
}

// In mode 29 the step shrinks band by band: 45 above 143, 40 down to 128, 35, 30, 25, 20 at 64 to
// 79, 10 at 32 to 63, 5 at 17 to 31, then 1; level 0 stays 0.
TEST(BaseEffects, FadeBandsPerMode) {
  struct Case {
    int mode;
    uint8_t level, next;
  };
  const Case cases[] = {
      // mode 29, every band edge
      {29, 255, 210}, {29, 144, 99}, {29, 143, 103}, {29, 128, 88}, {29, 127, 92}, {29, 112, 77},
      {29, 111, 81}, {29, 96, 66}, {29, 95, 70}, {29, 80, 55}, {29, 79, 59}, {29, 64, 44},
      {29, 63, 53}, {29, 32, 22}, {29, 31, 26}, {29, 17, 12}, {29, 16, 15}, {29, 1, 0}, {29, 0, 0},
      // mode 0 and the others differ only between 32 and 63
      {0, 63, 48}, {7, 63, 53}, {7, 128, 88}, {7, 127, 97}, {7, 17, 9}, {7, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FadeKeyLevel(c.level, c.mode), c.next) << "mode " << c.mode << " level " << int(c.level);
}

// Direction 1 moves the last ring byte to the front; direction 0 moves the first byte to the end,
// so the two undo each other.
TEST(BaseEffects, RingRotationUpThenDownRestores) {
  FadeLevels fade;
  for (size_t i = 0; i < kRingSize; ++i) fade.ring[i] = static_cast<uint8_t>(i + 1);
  const auto original = fade.ring;
  fade.RotateRing(1);
  EXPECT_EQ(fade.ring[0], 23);
  EXPECT_EQ(fade.ring[1], 1);
  fade.RotateRing(0);
  EXPECT_EQ(fade.ring, original);
  fade.RotateRing(0);
  EXPECT_EQ(fade.ring[0], 2);
  EXPECT_EQ(fade.ring[22], 1);
}

// Each of the first nine ring bytes becomes 255 if nonzero and 0 otherwise; ring[9] is not read,
// so levels[9] stays 0.
TEST(BaseEffects, RingToLevelsUsesTheFirstNineBytes) {
  FadeLevels fade;
  fade.ring[0] = 3;
  fade.ring[8] = 1;
  fade.ring[9] = 1;
  fade.RingToLevels();
  EXPECT_EQ(fade.levels[0], 255);
  EXPECT_EQ(fade.levels[1], 0);
  EXPECT_EQ(fade.levels[8], 255);
  EXPECT_EQ(fade.levels[9], 0);
  fade.Clear();
  EXPECT_EQ(fade.levels[0], 0);
  EXPECT_EQ(fade.ring[0], 0);
}

TEST(BaseEffects, BlinkTogglesAtTheSpeedsPeriod) {
  const struct {
    uint8_t speed;
    uint64_t period;
  } cases[] = {{0, 5600}, {1, 4600}, {2, 3600}, {3, 2600}, {4, 1400}};
  for (const auto& c : cases) {
    LightInfoRecord s{};
    s.Speed = c.speed;
    s.Light = 4;
    s.Red = 10;
    BaseEffectState state;
    Frame frame{};
    std::vector<uint64_t> toggles;
    bool on = false;
    const uint64_t start = 50'000;
    // Stepping every millisecond through three full periods, inclusive, catches the toggle that
    // falls exactly on 3 × period.
    for (uint64_t t = start; t <= start + 3 * c.period; ++t) {
      EffectBlink(frame, 104, s, state, t);
      if (state.blinkOn != on) toggles.push_back(t - start);
      on = state.blinkOn;
      EXPECT_EQ(frame[0].a, on ? 255 : 0);
    }
    EXPECT_EQ(toggles, (std::vector<uint64_t>{0, c.period, 2 * c.period, 3 * c.period}))
        << "speed " << int(c.speed);
    EXPECT_EQ(frame[104], Rgba{});  // LEDs past the count are never written
  }
}

// With MultiColor, the colour index grows by 16 each time the phase returns to 0, reaching 192
// before going back to 0.
TEST(BaseEffects, BreathingMovesTheWheelOnEachBreath) {
  LightInfoRecord s{};
  s.Light = 4;
  s.Fx = 1;
  s.MultiColor = 1;
  BaseEffectState state;
  Frame frame{};
  std::vector<int> indices;
  for (int i = 0; i < 128 * 14; ++i) {
    EffectBreathing(frame, kFrameSize, s, state, 0);
    if (state.phase == 0) indices.push_back(state.colourIndex);
  }
  // 16 per breath, back to 0 after passing 192 (entry 192 is entry 0 again).
  EXPECT_EQ(indices, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 0, 16}));
  // After 14 breaths the phase is 0, so the colour is entry 16 with the curve's zero alpha.
  EXPECT_EQ(frame[169], WithAlpha(kSpectrum[16], 0));

  // With SelectItem 26, the palette index steps by one per breath through 1, 2, 3 and wraps to 0.
  s.SelectItem = 26;
  BaseEffectState palette;
  std::vector<int> paletteIndices;
  for (int i = 0; i < 128 * 5; ++i) {
    EffectPaletteBreathing(frame, kFrameSize, s, palette, 0);
    if (palette.phase == 0) paletteIndices.push_back(palette.colourIndex);
  }
  EXPECT_EQ(paletteIndices, (std::vector<int>{1, 2, 3, 0, 1}));
}
