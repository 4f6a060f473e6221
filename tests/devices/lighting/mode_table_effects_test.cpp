// A family described by a short mode table runs on the same engine as the keyboard: frames at
// the row's interval for the speed (counter steps of 2 ms), the sequence for modes no row
// names, and nothing lit past the family's LEDs.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "devices/lighting/family_effects.h"
#include "devices/lighting/lighting_engine.h"

using namespace lumvey::lighting;

namespace {

class ManualClock final : public IClock {
 public:
  uint64_t NowMs() const override { return m_now.load(); }
  void Advance(uint64_t ms) { m_now.fetch_add(ms); }

 private:
  std::atomic<uint64_t> m_now{50'000};
};

// Mode 3 lights every LED in the user's colour and counts its frames in the step; mode 4
// counts LEDs up to the step (a generator that writes past the family's LEDs too).
void DrawStatic(ModeTableEffects& e, uint64_t) {
  for (size_t i = 0; i < e.LedCount(); ++i) e.FrameRef()[i] = WithAlpha(e.UserColour(), e.Alpha());
  ++e.Step();
}
void DrawEverything(ModeTableEffects& e, uint64_t) {
  for (auto& led : e.FrameRef()) led = Rgba{1, 2, 3, 255};
}
void PrimeTen(ModeTableEffects& e) { e.Step() = 10; }

constexpr ModeRow kTable[] = {
    {3, {28, 23, 18, 13, 7}, DrawStatic, PrimeTen},
    {4, {1, 1, 1, 1, 1}, DrawEverything, nullptr},
};

struct Fixture {
  ManualClock clock;
  ModeTableEffects* effects = nullptr;
  std::unique_ptr<LightingEngine> engine;
  Fixture() {
    auto owned = std::make_unique<ModeTableEffects>(kTable, 12);
    effects = owned.get();
    engine = std::make_unique<LightingEngine>(clock, std::move(owned));
  }
  void Apply(int mode, int speed) {
    LightInfoRecord light;
    light.SelectItem = static_cast<uint8_t>(mode);
    light.Speed = static_cast<uint8_t>(speed);
    light.Light = 4;
    light.Red = 200;
    engine->ApplySettings(light, {});
  }
};

TEST(ModeTableEffects, FramesComeAtTheRowsIntervalForTheSpeed) {
  struct Case {
    int speed;
    uint64_t frames;  // in 1400 ms: 700 counter steps
  } cases[] = {{4, 100}, {0, 25}, {2, 38}, {9, 100}};
  for (const Case& c : cases) {
    Fixture f;
    f.Apply(3, c.speed);
    EXPECT_EQ(f.effects->Step(), 10u) << "primed";
    f.engine->CatchUp();  // the loop starts
    for (int i = 0; i < 14; ++i) {
      f.clock.Advance(100);
      f.engine->CatchUp();
    }
    EXPECT_EQ(f.engine->FramesDrawn(), c.frames) << "speed " << c.speed;
    const Frame frame = f.engine->CurrentFrame();
    EXPECT_EQ(frame[0].r, 200);
    EXPECT_EQ(frame[11].a, 255);
    EXPECT_EQ(frame[12].a, 0) << "past the family's LEDs";
  }
}

TEST(ModeTableEffects, GeneratorsStayInsideTheLedsAndUnnamedModesPlayTheSequence) {
  Fixture f;
  f.Apply(4, 4);
  f.engine->CatchUp();
  f.clock.Advance(10);
  f.engine->CatchUp();
  Frame frame = f.engine->CurrentFrame();
  EXPECT_EQ(frame[11].b, 3);
  EXPECT_EQ(frame[12].a, 0);
  EXPECT_EQ(frame[kFrameSize - 1].a, 0);
  // Mode 9 has no row: the (empty) sequence leaves the LEDs dark.
  EXPECT_TRUE(f.effects->ModeDrawsSequence(9));
  EXPECT_FALSE(f.effects->ModeDrawsSequence(3));
  f.Apply(9, 4);
  f.clock.Advance(10);
  f.engine->CatchUp();
  frame = f.engine->CurrentFrame();
  EXPECT_EQ(frame[0].a, 0);
}

}  // namespace
