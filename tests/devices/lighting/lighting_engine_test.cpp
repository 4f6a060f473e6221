// The engine facade: its catch-up must publish exactly the frames of the design's lighting loop
// (checked against the effects stepped pass by pass), and its thread must start, idle, stop
// and share state without a data race (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "devices/lighting/lighting_engine.h"

using namespace lumvey::lighting;

namespace {

class ManualClock final : public IClock {
 public:
  uint64_t NowMs() const override { return m_now.load(); }
  void Set(uint64_t ms) { m_now.store(ms); }
  void Advance(uint64_t ms) { m_now.fetch_add(ms); }

 private:
  std::atomic<uint64_t> m_now{100'000};
};

class Host final : public ILightingHost {
 public:
  bool TransportOpen() const override {
    ++openChecks;
    return open.load();
  }
  bool TransportBusy() const override {
    ++busyChecks;
    return busy.load();
  }
  std::atomic<bool> open{true};
  std::atomic<bool> busy{false};
  mutable std::atomic<int> openChecks{0};
  mutable std::atomic<int> busyChecks{0};
};

// Polls an observable condition; the deadline only guards against a hang.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

LightInfoRecord Light(uint8_t mode, uint8_t speed, uint8_t multi = 1) {
  LightInfoRecord s{};
  s.SelectItem = mode;
  s.Light = 4;
  s.Speed = speed;
  s.Fx = 1;
  s.MultiColor = multi;
  s.Red = 90;
  s.Green = 10;
  s.Blue = 200;
  return s;
}

// The lighting loop of the design, written plainly: a pass every millisecond; the tick counter
// advances in a pass only when the clock moved by more than 1 ms since the last noted time (so
// one step per 2 ms); a frame whenever the counter reaches the interval; the per-key list
// stepped every pass.
class ReferenceLoop {
 public:
  ReferenceLoop(uint32_t seed, const LightInfoRecord& light, const AudioLightRecord& audio,
                std::vector<LightListRecord> list, std::vector<CustomLightStep> steps, uint64_t startMs)
      : m_effects(seed), m_now(startMs), m_noted(startMs) {
    m_effects.SetSequence(&m_sequence);
    m_effects.SetSettings(light);
    m_effects.SetAudioLight(audio);
    m_effects.ResetEffectState();
    m_effects.Prime(light.SelectItem);
    m_overlay.Load(std::move(list));
    m_sequence.Load(std::move(steps));
  }
  KeyboardEffects& Effects() { return m_effects; }
  Frame RunUntil(uint64_t nowMs) {
    const auto& s = m_effects.Settings();
    while (m_now < nowMs) {
      ++m_now;
      if (m_now - m_noted > 1) {
        ++m_counter;
        m_noted = m_now;
      }
      if (m_counter >= static_cast<uint32_t>(KeyboardEffects::IntervalTicks(s.SelectItem, s.Speed))) {
        m_counter = 0;
        Frame scratch;
        m_effects.DrawFrame(scratch, m_now);
      }
      m_overlay.Advance(1, m_now);
    }
    Frame f = m_effects.CurrentFrame();
    m_overlay.Paint(f);
    return f;
  }

 private:
  KeyboardEffects m_effects;
  EffectSequence m_sequence;
  PerKeyOverlay m_overlay;
  uint64_t m_now;
  uint64_t m_noted;  // the clock when the counter last advanced
  uint32_t m_counter = 0;
};

}  // namespace

TEST(KeyboardLightingEngine, CatchUpPublishesTheFramesOfTheLightingLoop) {
  std::vector<LightListRecord> list(12);
  list[3].LEDREGMode = 2;  // blink, timed by the clock
  list[3].LEDSpeed = 4;
  list[3].LEDBrightness = 4;
  list[3].LEDMultiColor = 1;
  list[3].Valid = 1;
  list[7].LEDREGMode = 0;  // breathing, stepped per pass
  list[7].LEDSpeed = 2;
  list[7].LEDBrightness = 3;
  list[7].Valid = 1;
  std::vector<CustomLightStep> steps(3);
  steps[0].LEDREGMode = 4, steps[0].LEDMultiColor = 1, steps[0].LEDBrightness = 4, steps[0].Time = 700;
  steps[1].LEDREGMode = 2, steps[1].LEDBrightness = 4, steps[1].red = 255, steps[1].Time = 1900;
  steps[2].LEDREGMode = 5, steps[2].LEDSpeed = 1, steps[2].LEDBrightness = 2, steps[2].Time = 300;
  AudioLightRecord audio{};
  audio.AudioMode = 2;
  audio.SevenColorFlags = 1;

  const struct {
    uint8_t mode, speed;
  } cases[] = {{1, 4}, {1, 0}, {10, 2}, {19, 3}, {21, 1}, {23, 4}, {29, 0}, {16, 0}, {14, 4}};
  // Uneven gaps between catch-ups, like a thread woken late, early or held up (up to the cap).
  const uint64_t gaps[] = {1, 5, 5, 3, 17, 5, 1, 1, 40, 5, 9, 250, 5, 2, 999, 5, 7, 1000, 5, 5};
  const std::vector<int32_t> loud(25, 2000);
  for (const auto& c : cases) {
    ManualClock clock;
    KeyboardLightingEngine engine(clock, 42);
    const LightInfoRecord light = Light(c.mode, c.speed);
    ASSERT_TRUE(engine.ApplySettings(light, audio));
    engine.LoadPerKeyList(list);
    engine.LoadSequence(steps);
    EXPECT_EQ(engine.CatchUp(), 0u);  // the first catch-up notes the time
    ReferenceLoop reference(42, light, audio, list, steps, clock.NowMs());
    for (int round = 0; round < 3; ++round)
      for (size_t g = 0; g < std::size(gaps); ++g) {
        clock.Advance(gaps[g]);
        if (g % 4 == 0) {  // input between passes reaches both the same way
          engine.FeedAudioLevels(loud);
          reference.Effects().FeedAudioLevels(loud);
          engine.OnKeyEvent(static_cast<int>(g * 7), 1);
          reference.Effects().OnKeyEvent(static_cast<int>(g * 7), 1);
        }
        engine.CatchUp();
        ASSERT_EQ(engine.CurrentFrame(), reference.RunUntil(clock.NowMs()))
            << "mode " << int(c.mode) << " speed " << int(c.speed) << " round " << round << " gap " << g;
      }
  }
}

TEST(KeyboardLightingEngine, WaveStepsOncePerIntervalOfCounterSteps) {
  // The counter steps every 2 ms: at Speed 4 the wave moves one entry per counter step, at
  // Speed 0 one every five.
  for (uint8_t speed : {4, 0}) {
    ManualClock clock;
    KeyboardLightingEngine engine(clock, 1);
    engine.ApplySettings(Light(1, speed), {});
    engine.CatchUp();
    const int interval = 5 - speed;
    for (int ms = 1; ms <= 24; ++ms) {
      clock.Advance(1);
      engine.CatchUp();
      const int steps = ms / 2 / interval;
      // Column 0 (macro keys) shows the wheel at the wave's phase; nothing drawn yet is dark.
      const Rgba expected = steps == 0 ? Rgba{} : WithAlpha(Wheel(steps), 255);
      EXPECT_EQ(engine.CurrentFrame()[120], expected) << "speed " << int(speed) << " ms " << ms;
    }
    EXPECT_EQ(engine.FramesDrawn(), static_cast<uint64_t>(24 / 2 / interval));
  }
}

TEST(KeyboardLightingEngine, LongPauseIsCaughtUpOnlyInPart) {
  ManualClock clock;
  KeyboardLightingEngine engine(clock, 1);
  engine.ApplySettings(Light(1, 4), {});
  engine.CatchUp();
  clock.Advance(60'000);
  // The last kMaxCatchUpTicks passes are stepped: a counter step (and a frame at Speed 4) in
  // every second one.
  EXPECT_EQ(engine.CatchUp(), kMaxCatchUpTicks / 2);
  clock.Advance(4);
  EXPECT_EQ(engine.CatchUp(), 2u);
  clock.Set(50);  // a clock that goes back only restarts the count
  EXPECT_EQ(engine.CatchUp(), 0u);
  clock.Advance(1);
  EXPECT_EQ(engine.CatchUp(), 0u);
  clock.Advance(1);
  EXPECT_EQ(engine.CatchUp(), 1u);
}

TEST(KeyboardLightingEngine, ApplySettingsPrimesOnModeChangesAndMode20) {
  ManualClock clock;
  KeyboardLightingEngine engine(clock, 1);
  std::array<Rgb, kFrameSize> colours{};
  colours[5] = Rgb{9, 9, 9};
  engine.SetCustomColours(colours);
  EXPECT_TRUE(engine.ApplySettings(Light(3, 2), {}));  // first call
  LightInfoRecord faster = Light(3, 4);
  EXPECT_FALSE(engine.ApplySettings(faster, {}));  // same mode: settings only
  EXPECT_EQ(engine.Settings().Speed, 4);
  EXPECT_TRUE(engine.ApplySettings(Light(20, 4), {}));
  // In mode 20 a brightness or colour change keeps the effect state.
  LightInfoRecord dimmer = Light(20, 4);
  dimmer.Light = 2;
  EXPECT_FALSE(engine.ApplySettings(dimmer, {}));
  EXPECT_EQ(engine.Settings().Light, 2);
  engine.CatchUp();
  clock.Advance(2);  // one counter step: mode 20 draws at the new brightness
  engine.CatchUp();
  EXPECT_EQ(engine.CurrentFrame()[5], (Rgba{9, 9, 9, 135}));
  EXPECT_TRUE(engine.ApplySettings(dimmer, {}, /*reprime=*/true));  // the device reloads mode 20
  engine.SetCustomColour(5, Rgb{1, 2, 3});
  EXPECT_EQ(engine.CustomColour(5), (Rgb{1, 2, 3}));
}

TEST(KeyboardLightingEngine, PerKeyOffDarkensItsKeyInEveryMode) {
  for (uint8_t mode : {1, 4, 6, 11, 20, 23, 30}) {
    ManualClock clock;
    KeyboardLightingEngine engine(clock, 1);
    std::array<Rgb, kFrameSize> colours;
    colours.fill(Rgb{50, 60, 70});
    engine.SetCustomColours(colours);
    const int32_t fed[] = {1, 2, 3, 0, 0, 0};
    engine.FeedColour(fed);
    engine.ApplySettings(Light(mode, 4), {});
    std::vector<LightListRecord> list(40);
    list[22].LEDREGMode = kOverlayOff;
    engine.LoadPerKeyList(list);
    engine.CatchUp();
    clock.Advance(10);
    engine.CatchUp();
    const Frame f = engine.CurrentFrame();
    EXPECT_EQ(f[22], Rgba{}) << int(mode);
    EXPECT_GT(f[23].a, 0) << int(mode);
  }
}

TEST(KeyboardLightingEngine, EmptySequenceDrawsDarkInMode19) {
  ManualClock clock;
  KeyboardLightingEngine engine(clock, 1);
  engine.ApplySettings(Light(6, 4, 0), {});
  engine.CatchUp();
  clock.Advance(2);
  engine.CatchUp();
  ASSERT_EQ(engine.CurrentFrame()[10].a, 255);
  engine.LoadSequence({});
  engine.ApplySettings(Light(19, 4), {});
  clock.Advance(2);
  engine.CatchUp();
  for (const Rgba& px : engine.CurrentFrame()) EXPECT_EQ(px, Rgba{});
}

// ---- the thread ----------------------------------------------------------------------------

TEST(KeyboardLightingEngine, ThreadDrawsOnDemandAndSharesStateSafely) {
  SteadyClock clock;
  Host host;
  KeyboardLightingEngine engine(clock, 3);
  engine.ApplySettings(Light(1, 4), {});
  engine.SetPublishPeriod(std::chrono::milliseconds(2));
  engine.Start(host);
  engine.Start(host);  // a second start is ignored
  EXPECT_TRUE(engine.Running());
  engine.SetDemand(true);
  ASSERT_TRUE(WaitUntil([&] { return engine.FramesDrawn() >= 20; }));

  // Every input the other threads give, while the thread draws.
  const std::vector<int32_t> levels(25, 1500);
  const int32_t fed[] = {5, 6, 7, 8, 9, 10};
  const uint64_t before = engine.FramesDrawn();
  for (int i = 0; i < 200; ++i) {
    engine.OnKeyEvent(i % 170, 1 + i % 2);
    engine.FeedAudioLevels(levels);
    engine.FeedColour(fed);
    engine.ApplySettings(Light(static_cast<uint8_t>(1 + i % 30), 4), {});
    if (i % 10 == 0) engine.LoadPerKeyList(std::vector<LightListRecord>(i, LightListRecord{}));
    if (i % 10 == 5) engine.LoadSequence(std::vector<CustomLightStep>(i % 4, CustomLightStep{}));
    engine.SetCustomColour(i % 170, Rgb{1, 2, 3});
    (void)engine.CurrentFrame();
    (void)engine.TakeFrame();  // a consumer catching up on its own thread, beside the engine's
  }
  ASSERT_TRUE(WaitUntil([&] { return engine.FramesDrawn() >= before + 20; }));
  engine.Stop();
  EXPECT_FALSE(engine.Running());
  const uint64_t after = engine.FramesDrawn();
  engine.Stop();  // twice is harmless
  EXPECT_EQ(engine.FramesDrawn(), after);
}

TEST(KeyboardLightingEngine, ThreadDrawsNothingWhileTheTransportIsBusyOrClosed) {
  SteadyClock clock;
  Host host;
  host.busy = true;
  KeyboardLightingEngine engine(clock, 3);
  engine.ApplySettings(Light(1, 4), {});
  engine.SetPublishPeriod(std::chrono::milliseconds(1));
  engine.Start(host);
  engine.SetDemand(true);
  ASSERT_TRUE(WaitUntil([&] { return host.busyChecks.load() >= 5; }));
  EXPECT_EQ(engine.FramesDrawn(), 0u);

  host.open = false;
  host.busy = false;
  const int checks = host.openChecks.load();
  ASSERT_TRUE(WaitUntil([&] { return host.openChecks.load() >= checks + 3; }));
  EXPECT_EQ(engine.FramesDrawn(), 0u);

  host.open = true;
  ASSERT_TRUE(WaitUntil([&] { return engine.FramesDrawn() > 0; }));
  engine.Stop();
}

TEST(KeyboardLightingEngine, WithoutDemandTheThreadSleepsUntilAsked) {
  SteadyClock clock;
  Host host;
  KeyboardLightingEngine engine(clock, 3);
  engine.ApplySettings(Light(1, 4), {});
  engine.Start(host);
  ASSERT_TRUE(WaitUntil([&] { return engine.WaitingForDemand(); }));
  EXPECT_EQ(host.openChecks.load(), 0);  // never asked the host
  engine.SetDemand(true);  // wakes it at once
  ASSERT_TRUE(WaitUntil([&] { return engine.FramesDrawn() > 0; }));
  EXPECT_FALSE(engine.WaitingForDemand());
  engine.SetDemand(false);
  ASSERT_TRUE(WaitUntil([&] { return engine.WaitingForDemand(); }));
  const uint64_t drawn = engine.FramesDrawn();
  engine.SetDemand(true);
  ASSERT_TRUE(WaitUntil([&] { return engine.FramesDrawn() > drawn; }));
}  // the destructor stops the running thread
