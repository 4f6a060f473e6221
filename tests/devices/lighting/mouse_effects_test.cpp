// The mouse's ten light modes on the lighting engine: a frame every 28, 23, 18, 13 or 7
// counter steps (2 ms each) for Speed 0..4, the wave and the flow over the seven LED groups,
// the click flash, nothing lit past the mouse's LEDs, and the effect sequence for every other
// mode number.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "devices/lighting/base_effects.h"
#include "devices/lighting/light_tables.h"
#include "devices/lighting/mouse_effects.h"

using namespace lumvey::lighting;

namespace {

class ManualClock final : public IClock {
 public:
  uint64_t NowMs() const override { return m_now.load(); }
  void Advance(uint64_t ms) { m_now.fetch_add(ms); }

 private:
  std::atomic<uint64_t> m_now{50'000};
};

constexpr uint32_t kSeed = 7;
constexpr std::array<uint32_t, 5> kIntervals = {28, 23, 18, 13, 7};
constexpr Rgb kUser{90, 10, 200};

LightInfoRecord Light(int mode, int speed = 4, int fx = 1, int multi = 0, int level = 4) {
  LightInfoRecord s{};
  s.SelectItem = static_cast<uint8_t>(mode);
  s.Speed = static_cast<uint8_t>(speed);
  s.Fx = static_cast<uint8_t>(fx);
  s.MultiColor = static_cast<uint8_t>(multi);
  s.Light = static_cast<uint8_t>(level);
  s.Red = kUser.r;
  s.Green = kUser.g;
  s.Blue = kUser.b;
  return s;
}

// The value the loop shows for an intensity at the brightness level 4 (alpha 255).
uint8_t Full(unsigned intensity) { return static_cast<uint8_t>(intensity * 255 / 256); }

// The mouse's engine at a manual clock, the loop started; NextFrame moves the clock by
// exactly one frame of the mode (interval × 2 ms) and returns the published frame.
struct MouseLoop {
  ManualClock clock;
  MouseLightingEngine engine;
  uint64_t frameMs = 0;

  explicit MouseLoop(const LightInfoRecord& light, size_t ledCount = kMouseLedCount)
      : engine(clock, ledCount, kSeed) {
    Apply(light);
    engine.CatchUp();
  }
  void Apply(const LightInfoRecord& light) {
    engine.ApplySettings(light, {});
    const uint32_t interval = light.SelectItem <= kMouseOff ? kIntervals[std::min<int>(light.Speed, 4)] : 1;
    frameMs = 2 * interval;
  }
  Frame NextFrame() {
    const uint64_t before = engine.FramesDrawn();
    clock.Advance(frameMs);
    engine.CatchUp();
    EXPECT_EQ(engine.FramesDrawn(), before + 1) << "one frame per interval";
    return engine.CurrentFrame();
  }
  uint64_t NowMs() const { return clock.NowMs(); }
};

TEST(MouseEffects, EveryModeDrawsAtItsIntervalForTheSpeed) {
  struct Case {
    int speed;
    uint32_t interval;
  } cases[] = {{0, 28}, {1, 23}, {2, 18}, {3, 13}, {4, 7}, {9, 7}};
  for (int mode = kMouseWave; mode <= kMouseOff; ++mode) {
    for (const Case& c : cases) {
      MouseLoop loop(Light(mode, c.speed));
      loop.clock.Advance(2 * c.interval - 1);
      loop.engine.CatchUp();
      EXPECT_EQ(loop.engine.FramesDrawn(), 0u) << "mode " << mode << " speed " << c.speed;
      loop.clock.Advance(1);
      loop.engine.CatchUp();
      EXPECT_EQ(loop.engine.FramesDrawn(), 1u) << "mode " << mode << " speed " << c.speed;
      loop.clock.Advance(20 * c.interval);  // ten more frames
      loop.engine.CatchUp();
      EXPECT_EQ(loop.engine.FramesDrawn(), 11u) << "mode " << mode << " speed " << c.speed;
    }
  }
}

// Modes 1..4 and 7..9 are the base effects over the mouse's LEDs: frame by frame the same as
// the effect run at the loop's frame times.
TEST(MouseEffects, BaseModesAreTheBaseEffects) {
  using Effect = void (*)(Frame&, size_t, const LightInfoRecord&, BaseEffectState&, uint64_t);
  struct Case {
    int mode;
    Effect effect;
  } cases[] = {{kMouseSpectrum, EffectSpectrum},
               {kMouseBreathing, EffectBreathing},
               {kMouseStatic, EffectStatic},
               {kMouseBlink, EffectBlink},
               {kMousePaletteBreathing, EffectPaletteBreathing},
               {kMousePaletteBlink, EffectPaletteBlink},
               {kMouseOff, EffectOff}};
  for (const Case& c : cases) {
    for (int multi : {0, 1}) {
      const LightInfoRecord light = Light(c.mode, 4, 1, multi);
      MouseLoop loop(light);
      BaseEffectState state;
      Frame expected{};
      int lit = 0;
      // 300 frames of 14 ms: the blinks toggle every 1400 ms, the breathing turns over twice.
      for (int k = 0; k < 300; ++k) {
        const Frame frame = loop.NextFrame();
        c.effect(expected, kMouseLedCount, light, state, loop.NowMs());
        ASSERT_EQ(frame, expected) << "mode " << c.mode << " multi " << multi << " frame " << k;
        lit += frame[0].a > 0;
      }
      if (c.mode != kMouseOff) {
        EXPECT_GT(lit, 0) << "mode " << c.mode;
      }
    }
  }
}

TEST(MouseEffects, WaveMovesOverTheGroupsSevenStepsApart) {
  struct Case {
    int fx;
    int multi;
    int firstPhase;  // after the first frame
    int step;        // phase change per frame
  } cases[] = {{1, 1, 1, 1}, {0, 1, 191, -1}, {1, 0, 1, 1}, {0, 0, 95, -1}};
  for (const Case& c : cases) {
    MouseLoop loop(Light(kMouseWave, 2, c.fx, c.multi));
    const int period = c.multi ? 192 : 96;
    for (int k = 0; k < 200; ++k) {
      const Frame frame = loop.NextFrame();
      const int phase = ((c.firstPhase + c.step * k) % period + period) % period;
      for (size_t g = 0; g < kMouseGroupCount; ++g) {
        const uint32_t at = static_cast<uint32_t>(phase) + 7 * g;
        const Rgba want = c.multi ? WithAlpha(kSpectrum[at % 192], 255)
                                  : WithAlpha(kUser, Full(kRiseFallCurve[at % 96]));
        const MouseLedGroup& group = kMouseLedGroups[g];
        for (size_t m = 0; m < group.size; ++m)
          ASSERT_EQ(frame[group.leds[m]], want) << "fx " << c.fx << " multi " << c.multi << " frame " << k
                                                << " group " << g << " led " << int{group.leds[m]};
      }
    }
  }
}

// The group each LED belongs to.
std::array<int, kMouseLedCount> GroupOfLed() {
  std::array<int, kMouseLedCount> of{};
  of.fill(-1);
  for (size_t g = 0; g < kMouseGroupCount; ++g)
    for (size_t m = 0; m < kMouseLedGroups[g].size; ++m) of[kMouseLedGroups[g].leds[m]] = static_cast<int>(g);
  return of;
}

TEST(MouseEffects, GroupsCoverEveryLedOnce) {
  const auto of = GroupOfLed();
  for (size_t led = 0; led < kMouseLedCount; ++led) EXPECT_GE(of[led], 0) << "led " << led;
  size_t members = 0;
  for (const MouseLedGroup& g : kMouseLedGroups) members += g.size;
  EXPECT_EQ(members, kMouseLedCount);
}

// The flow's pulse runs through the groups in the direction of Fx, one group per frame, and
// fades behind itself by the common decay; it comes round again after the ring's 23 places.
TEST(MouseEffects, FlowRunsThePulseByFxAndFadesBehindIt) {
  const uint8_t decay[] = {255, 215, 175, 135, 95, 65, 35, 25, 17, 9, 8, 7};
  const auto of = GroupOfLed();
  for (int fx : {1, 0}) {
    MouseLoop loop(Light(kMouseFlow, 3, fx, 0));
    std::vector<Frame> frames;
    for (int k = 0; k < 40; ++k) frames.push_back(loop.NextFrame());
    // Frame k (from 0) lights the k-th group the pulse enters, until it leaves the last.
    auto groupAt = [fx](int k) { return fx ? k : 6 - k; };
    for (int k = 0; k < 7; ++k) {
      for (size_t led = 0; led < kMouseLedCount; ++led) {
        const int g = of[led];
        const int sinceLit = fx ? k - g : k - (6 - g);  // frames since the pulse was here
        const uint8_t level = sinceLit < 0 ? 0 : decay[sinceLit];
        ASSERT_EQ(frames[k][led], WithAlpha(kUser, Full(level)))
            << "fx " << fx << " frame " << k << " led " << led << " lit group " << groupAt(k);
      }
    }
    // The tail decays to nothing; the pulse is back at its first group 23 frames later.
    const int first = groupAt(0);
    EXPECT_EQ(frames[22][kMouseLedGroups[first].leds[0]].a, 0) << "fx " << fx;
    EXPECT_EQ(frames[23][kMouseLedGroups[first].leds[0]].a, Full(255)) << "fx " << fx;
    EXPECT_EQ(frames[24][kMouseLedGroups[groupAt(1)].leds[0]].a, Full(255)) << "fx " << fx;
  }
}

// With MultiColor a group takes the wheel at phase + 12g when the pulse reaches it and keeps
// that colour while it fades.
TEST(MouseEffects, FlowColoursGroupsTwelveApartAndKeepsThemWhileTheyFade) {
  MouseLoop loop(Light(kMouseFlow, 4, 1, 1));
  std::vector<Frame> frames;
  for (int k = 0; k < 10; ++k) frames.push_back(loop.NextFrame());
  for (size_t g = 0; g < kMouseGroupCount; ++g) {
    // Frame g lights group g; the phase after frame k is k + 1.
    const Rgb want = kSpectrum[(g + 1 + 12 * g) % 192];
    for (size_t k = g; k < g + 3; ++k)
      for (size_t m = 0; m < kMouseLedGroups[g].size; ++m) {
        const Rgba got = frames[k][kMouseLedGroups[g].leds[m]];
        EXPECT_EQ((Rgb{got.r, got.g, got.b}), want) << "group " << g << " frame " << k;
        EXPECT_GT(got.a, 0) << "group " << g << " frame " << k;
      }
  }
}

// Brightness: the wave shows its level (135 for level 2), the flow and the flash their
// intensity scaled by it; level 0 shows nothing.
TEST(MouseEffects, BrightnessScalesTheGeneratedModes) {
  for (int mode : {kMouseWave, kMouseFlow, kMouseClickFlash}) {
    for (int level : {0, 2}) {
      MouseLoop loop(Light(mode, 4, 1, 1, level));
      loop.engine.OnKeyEvent(0, kMouseClickEvent);
      const Frame frame = loop.NextFrame();
      uint8_t brightest = 0;
      for (size_t led = 0; led < kMouseLedCount; ++led) brightest = std::max(brightest, frame[led].a);
      const unsigned want = level == 0 ? 0 : mode == kMouseWave ? 135 : 255 * 135 / 256;
      EXPECT_EQ(brightest, want)
          << "mode " << mode << " level " << level;
    }
  }
}

TEST(MouseEffects, ClickFlashLightsEveryLedAndFallsFifteenAFrame) {
  MouseLoop loop(Light(kMouseClickFlash, 4, 1, 0));
  for (int k = 0; k < 3; ++k)
    for (const Rgba& led : loop.NextFrame()) ASSERT_EQ(led.a, 0) << "dark before a click";
  loop.engine.OnKeyEvent(3, kMouseClickEvent);
  for (int k = 0; k <= 17; ++k) {
    const Frame frame = loop.NextFrame();
    const unsigned level = 255 - 15 * static_cast<unsigned>(k);
    for (size_t led = 0; led < kMouseLedCount; ++led)
      ASSERT_EQ(frame[led], WithAlpha(kUser, Full(level))) << "frame " << k << " led " << led;
  }
  for (const Rgba& led : loop.NextFrame()) EXPECT_EQ(led.a, 0) << "dark again";
  // A click in the middle of the fall starts it over.
  for (int k = 0; k < 5; ++k) loop.NextFrame();
  loop.engine.OnKeyEvent(0, kMouseClickEvent);
  loop.NextFrame();
  loop.NextFrame();
  loop.engine.OnKeyEvent(0, kMouseClickEvent);
  EXPECT_EQ(loop.NextFrame()[0].a, Full(255));
}

TEST(MouseEffects, ClickFlashRisesFifteenAFrameToFullThenFalls) {
  MouseEffects effects(kMouseLedCount, kSeed);
  effects.SetSettings(Light(kMouseClickFlash));
  effects.ResetEffectState();
  effects.FlashState(2) = kFlashRising;
  effects.FlashLevel(2) = 200;
  const unsigned expected[] = {215, 230, 245, 255, 240, 225};
  Frame frame{};
  for (unsigned level : expected) {
    effects.DrawFrame(frame, 0);
    EXPECT_EQ(frame[2], WithAlpha(kUser, Full(level)));
    EXPECT_EQ(frame[3].a, 0) << "an idle LED stays dark";
  }
}

TEST(MouseEffects, ClickFlashTakesARandomWheelColourPerLedWithMultiColour) {
  MouseLoop loop(Light(kMouseClickFlash, 4, 1, 1));
  loop.engine.OnKeyEvent(0, kMouseClickEvent);
  const Frame first = loop.NextFrame();
  std::vector<Rgb> colours;
  for (size_t led = 0; led < kMouseLedCount; ++led) {
    const Rgb c{first[led].r, first[led].g, first[led].b};
    bool onWheel = false;
    for (size_t i = 0; i < kWheelSize; ++i) onWheel |= kSpectrum[i] == c;
    EXPECT_TRUE(onWheel) << "led " << led;
    colours.push_back(c);
  }
  EXPECT_NE(std::count(colours.begin(), colours.end(), colours[0]), static_cast<long>(colours.size()))
      << "fifteen LEDs, one random colour each";
  const Frame second = loop.NextFrame();
  for (size_t led = 0; led < kMouseLedCount; ++led)
    EXPECT_EQ((Rgb{second[led].r, second[led].g, second[led].b}), colours[led]) << "kept while it falls";
}

// A click counts only in mode 6: anywhere else (or another event in mode 6) the frames are
// those of an engine that saw no click, and a later change to mode 6 shows nothing of it.
TEST(MouseEffects, ClicksOutsideTheFlashModeDoNothing) {
  struct Case {
    int mode;
    int event;
  } cases[] = {{kMouseWave, 1}, {kMouseStatic, 1}, {kMouseFlow, 1}, {kMouseBlink, 1},
               {kMouseOff, 1},  {12, 1},           {kMouseClickFlash, 2}, {kMouseClickFlash, 0}};
  for (const Case& c : cases) {
    MouseLoop clicked(Light(c.mode, 4, 1, 1));
    MouseLoop quiet(Light(c.mode, 4, 1, 1));
    clicked.engine.OnKeyEvent(0, c.event);
    for (int k = 0; k < 5; ++k) ASSERT_EQ(clicked.NextFrame(), quiet.NextFrame()) << "mode " << c.mode;
    clicked.Apply(Light(kMouseClickFlash, 4, 1, 1));
    for (const Rgba& led : clicked.NextFrame()) EXPECT_EQ(led.a, 0) << "mode " << c.mode;
  }
}

// A mouse with fewer LEDs (or more) than the groups name: every mode stays inside its LEDs,
// and the groups' LEDs it has still light.
TEST(MouseEffects, NothingLightsPastTheMousesLeds) {
  for (size_t count : {size_t{0}, size_t{4}, size_t{10}, size_t{20}, size_t{500}}) {
    const size_t leds = std::min(count, kFrameSize);
    for (int mode = kMouseWave; mode <= 12; ++mode) {
      MouseLoop loop(Light(mode, 4, 1, 1), count);
      loop.engine.LoadSequence({CustomLightStep{1, 4, 4, 0, 0, 1, 2, 3, {}, 1000, 0}});
      loop.engine.OnKeyEvent(0, kMouseClickEvent);
      bool anyLit = false;
      for (int k = 0; k < 4; ++k) {
        const Frame frame = loop.NextFrame();
        for (size_t led = leds; led < kFrameSize; ++led)
          ASSERT_EQ(frame[led], Rgba{}) << "count " << count << " mode " << mode << " led " << led;
        for (size_t led = 0; led < leds; ++led) anyLit |= frame[led].a > 0;
      }
      if (leds > 0 && mode != kMouseOff) {
        EXPECT_TRUE(anyLit) << "count " << count << " mode " << mode;
      }
    }
  }
}

TEST(MouseEffects, OtherModesPlayTheEffectSequence) {
  const CustomLightStep red{1, 4, 4, 0, 0, 250, 0, 0, {}, 100, 0};
  const CustomLightStep blue{1, 4, 4, 0, 0, 0, 0, 250, {}, 100, 0};
  for (int mode : {10, 12, 255}) {
    MouseLoop loop(Light(mode));
    loop.engine.LoadSequence({red, blue});
    bool sawRed = false, sawBlue = false;
    for (int k = 0; k < 150; ++k) {
      const Frame frame = loop.NextFrame();  // 2 ms each
      for (size_t led = 1; led < kMouseLedCount; ++led) ASSERT_EQ(frame[led], frame[0]) << "mode " << mode;
      ASSERT_EQ(frame[kMouseLedCount], Rgba{});
      sawRed |= frame[0] == Rgba{250, 0, 0, 255};
      sawBlue |= frame[0] == Rgba{0, 0, 250, 255};
    }
    EXPECT_TRUE(sawRed && sawBlue) << "mode " << mode;
  }
}

}  // namespace
