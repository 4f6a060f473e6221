// The custom effect sequence (step kinds, durations, redraw pace) and the per-key effect
// list that overwrites single keys after every pass.
#include <gtest/gtest.h>

#include <vector>

#include "devices/lighting/effect_sequence.h"
#include "devices/lighting/light_tables.h"
#include "devices/lighting/per_key_overlay.h"

using namespace lumvey::lighting;

namespace {

CustomLightStep Step(uint8_t kind, Rgb colour, int32_t timeMs, uint8_t speed = 4, uint8_t multi = 0) {
  CustomLightStep s{};
  s.LEDREGMode = kind;
  s.LEDBrightness = 4;
  s.LEDSpeed = speed;
  s.LEDMultiColor = multi;
  s.red = colour.r;
  s.green = colour.g;
  s.blue = colour.b;
  s.Time = timeMs;
  return s;
}

LightListRecord Entry(uint8_t type, Rgb colour, uint8_t speed = 4, uint8_t multi = 0) {
  LightListRecord e{};
  e.LEDREGMode = type;
  e.LEDBrightness = 4;
  e.LEDSpeed = speed;
  e.LEDMultiColor = multi;
  e.red = colour.r;
  e.green = colour.g;
  e.blue = colour.b;
  e.Valid = 1;
  return e;
}

}  // namespace

TEST(EffectSequence, EmptyListDrawsDark) {
  EffectSequence seq;
  Frame f;
  f.fill(Rgba{1, 2, 3, 4});
  seq.Draw(f, kFrameSize, 4, 100);
  for (const Rgba& px : f) EXPECT_EQ(px, Rgba{});
}

TEST(EffectSequence, StepsFollowTheirDurationsAndRepeat) {
  EffectSequence seq;
  seq.Load({Step(1, {255, 0, 0}, 100), Step(1, {0, 0, 255}, 50)});
  Frame f{};
  struct Expect {
    uint64_t t;
    Rgba colour;
  };
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  const Expect timeline[] = {{1000, red}, {1099, red}, {1100, blue}, {1149, blue}, {1150, red}, {1250, blue}};
  for (const Expect& e : timeline) {
    seq.Draw(f, kFrameSize, 4, e.t);
    EXPECT_EQ(f[0], e.colour) << e.t;
    EXPECT_EQ(f[169], e.colour) << e.t;
  }
}

TEST(EffectSequence, AStepRedrawsAtMostOncePerItsSpeedsPasses) {
  for (uint8_t speed : {0, 4}) {
    const uint64_t passes = kBlinkIntervals[speed];
    EffectSequence seq;
    seq.Load({Step(5, {}, 100000, speed)});  // spectrum: one wheel entry per redraw
    Frame f{};
    std::vector<int> redraws;
    Rgba last{};
    for (uint64_t t = 0; t < passes * 3; ++t) {
      seq.Draw(f, kFrameSize, 4, 5000 + t);
      if (!(f[0] == last)) redraws.push_back(static_cast<int>(t));
      last = f[0];
    }
    EXPECT_EQ(redraws, (std::vector<int>{0, int(passes), int(2 * passes)})) << int(speed);
    EXPECT_EQ(f[0], WithAlpha(kSpectrum[3], 255));
  }
}

TEST(EffectSequence, WaveSpacesLedsTwelveWheelEntriesApart) {
  EffectSequence seq;
  CustomLightStep wave = Step(4, {}, 100000, 4, 1);
  seq.Load({wave});
  Frame f{};
  seq.Draw(f, 20, 4, 0);
  EXPECT_EQ(f[0], WithAlpha(Wheel(1), 255));
  EXPECT_EQ(f[2], WithAlpha(Wheel(25), 255));
  EXPECT_EQ(f[20], Rgba{});  // past the LED count
  wave.LEDDirection = 1;     // backwards
  seq.Load({wave});
  seq.Draw(f, 20, 4, 0);
  EXPECT_EQ(f[0], WithAlpha(Wheel(191), 255));
}

TEST(EffectSequence, ZeroLengthStepsAdvanceOnePerDraw) {
  EffectSequence seq;
  seq.Load({Step(1, {1, 0, 0}, 0), Step(1, {2, 0, 0}, -5), Step(1, {3, 0, 0}, 0)});
  Frame f{};
  std::vector<int> reds;
  for (uint64_t t = 0; t < 4; ++t) {
    seq.Draw(f, kFrameSize, 4, t * 10);
    reds.push_back(f[0].r);
  }
  EXPECT_EQ(reds, (std::vector<int>{1, 2, 3, 1}));
}

TEST(PerKeyOverlay, TypesPaintTheirKeys) {
  PerKeyOverlay overlay;
  std::vector<LightListRecord> list(8);  // null elements: no settings, the mode shows through
  list[1] = Entry(kOverlayStatic, {10, 20, 30});
  list[1].LEDBrightness = 1;
  list[2] = Entry(kOverlayOff, {10, 20, 30});
  list[3] = Entry(kOverlayBlink, {0, 99, 0});
  list[4] = Entry(kOverlayColourCycle, {}, 4);
  list[5] = Entry(kOverlayBreathing, {7, 7, 7}, 0);
  list[6] = Entry(9, {1, 1, 1});  // unknown type
  overlay.Load(list);
  overlay.Advance(1, 10'000);
  Frame f;
  f.fill(Rgba{50, 50, 50, 50});
  overlay.Paint(f);
  EXPECT_EQ(f[0], (Rgba{50, 50, 50, 50}));
  EXPECT_EQ(f[1], (Rgba{10, 20, 30, 80}));
  EXPECT_EQ(f[2], Rgba{});
  EXPECT_EQ(f[3], (Rgba{0, 99, 0, 255}));  // a fresh list shows its blinking keys at once
  EXPECT_EQ(f[4], WithAlpha(Wheel(0), 255));
  EXPECT_EQ(f[5], (Rgba{7, 7, 7, static_cast<uint8_t>(kBreathingCurve[4] * 255 / 256)}));
  EXPECT_EQ(f[6], (Rgba{50, 50, 50, 50}));
  EXPECT_EQ(f[8], (Rgba{50, 50, 50, 50}));
}

TEST(PerKeyOverlay, PerPassStateAndTimers) {
  PerKeyOverlay overlay;
  overlay.Load({Entry(kOverlayBlink, {}, 4, 1), Entry(kOverlayColourCycle, {}, 4),
                Entry(kOverlayBreathing, {}, 4, 1)});
  const uint64_t start = 20'000;
  overlay.Advance(1, start);
  Frame f{};
  overlay.Paint(f);
  EXPECT_EQ(f[0].a, 255);
  // 1399 passes later: still on; at 1400 ms the key turns off and the wheel moves by 14.
  overlay.Advance(1399, start + 1399);
  overlay.Paint(f);
  EXPECT_EQ(f[0].a, 255);
  EXPECT_EQ(f[1], WithAlpha(Wheel(1400 / 7), 255));  // colour cycle: one entry per 7 passes
  overlay.Advance(1, start + 1400);
  overlay.Paint(f);
  EXPECT_EQ(f[0], Rgba{});
  overlay.Advance(1400, start + 2800);
  overlay.Paint(f);
  EXPECT_EQ(f[0], WithAlpha(Wheel(28), 255));
  // Breathing at speed 4 moves 8 per pass: a new breath (and wheel entry) every 16 passes.
  // 2801 passes so far: 175 breaths done, phase 8 × 1 into the next.
  EXPECT_EQ(f[2], WithAlpha(Wheel(175), static_cast<uint8_t>(kBreathingCurve[8] * 255 / 256)));
  // Loading restarts everything.
  overlay.Load({Entry(kOverlayColourCycle, {}, 4)});
  overlay.Advance(6, start + 3000);
  overlay.Paint(f);
  EXPECT_EQ(f[0], WithAlpha(Wheel(0), 255));
}

TEST(PerKeyOverlay, BreathingWheelStopsAtTheLastEntryWhileTheColourCycleWraps) {
  PerKeyOverlay overlay;
  overlay.Load({Entry(kOverlayBreathing, {}, 4, 1), Entry(kOverlayColourCycle, {}, 4)});
  // 3200 passes: 200 breaths of 16 passes (the breathing key's wheel would be at 200) and 457
  // colour-cycle steps of 7 passes (once round the 192 entries and 73 more).
  overlay.Advance(3200, 50'000);
  Frame f{};
  overlay.Paint(f);
  EXPECT_EQ(f[0], WithAlpha(Wheel(191), static_cast<uint8_t>(kBreathingCurve[0] * 255 / 256)));
  EXPECT_EQ(f[1], WithAlpha(Wheel(457 % 192), 255));
}

TEST(PerKeyOverlay, ListLongerThanTheFrameIsCut) {
  PerKeyOverlay overlay;
  overlay.Load(std::vector<LightListRecord>(500, Entry(kOverlayOff, {})));
  EXPECT_EQ(overlay.Size(), kFrameSize);
  Frame f;
  f.fill(Rgba{1, 1, 1, 1});
  overlay.Advance(3, 100);
  overlay.Paint(f);
  for (const Rgba& px : f) EXPECT_EQ(px, Rgba{});
}
