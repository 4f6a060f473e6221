// Cost of the mouse's light modes:
//   BM_MouseDrawFrame/mode:N   one frame of mouse light mode N over its 15 LEDs (Light 4,
//                              Speed 4, MultiColor; the click flash gets a click every 8
//                              frames; mode 12 plays a one-step wave sequence)
//   BM_MouseCatchUp5ms         one wake-up of the lighting thread in the flow at Speed 4: five
//                              passes (a frame every 14 ms), publishing
#include <benchmark/benchmark.h>

#include "devices/lighting/effect_sequence.h"
#include "devices/lighting/mouse_effects.h"

using namespace lumvey::lighting;

namespace {

LightInfoRecord Settings(int mode) {
  LightInfoRecord s{};
  s.SelectItem = static_cast<uint8_t>(mode);
  s.Light = 4;
  s.Speed = 4;
  s.Fx = 1;
  s.MultiColor = 1;
  s.Red = 200;
  s.Green = 80;
  s.Blue = 10;
  return s;
}

void BM_MouseDrawFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  EffectSequence sequence;
  CustomLightStep wave{};
  wave.LEDREGMode = 4;
  wave.LEDBrightness = 4;
  wave.LEDMultiColor = 1;
  wave.Time = 1000;
  sequence.Load({wave});
  MouseEffects effects(kMouseLedCount, 1);
  effects.SetSequence(&sequence);
  effects.SetSettings(Settings(mode));
  effects.ResetEffectState();
  effects.Prime(mode);
  Frame frame{};
  uint64_t now = 1'000'000;
  uint32_t n = 0;
  for (auto _ : state) {
    if (n % 8 == 0) effects.OnKeyEvent(0, kMouseClickEvent);
    effects.DrawFrame(frame, now);
    benchmark::DoNotOptimize(frame);
    now += 14;
    ++n;
  }
}
BENCHMARK(BM_MouseDrawFrame)->ArgName("mode")->DenseRange(0, 9)->Arg(12);

class BenchClock final : public IClock {
 public:
  uint64_t NowMs() const override { return now; }
  uint64_t now = 1'000'000;
};

void BM_MouseCatchUp5ms(benchmark::State& state) {
  BenchClock clock;
  MouseLightingEngine engine(clock, kMouseLedCount, 1);
  engine.ApplySettings(Settings(kMouseFlow), {});
  engine.CatchUp();
  for (auto _ : state) {
    clock.now += 5;
    benchmark::DoNotOptimize(engine.CatchUp());
  }
}
BENCHMARK(BM_MouseCatchUp5ms);

}  // namespace

BENCHMARK_MAIN();
