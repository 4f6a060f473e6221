// Cost of the mouse's light modes:
//   BM_MouseDrawFrame/mode:N   one frame of mouse light mode N over its 15 LEDs (Light 4,
//                              Speed 4, MultiColor; the click flash gets a click every 8
//                              frames; mode 12 plays a one-step wave sequence)
//   BM_MouseCatchUp5ms         one wake-up of the lighting thread in the flow at Speed 4: five
//                              passes (a frame every 14 ms), publishing
//   BM_MouseStreaming/looking:1  the mouse by cable for 5 s as the page drives it: its frame
//                              sender takes a frame every 5 ms (TakeFrame on its own thread)
//                              while the lighting thread runs; cpu_pct is the sender's
//                              rendering plus the lighting thread's, per core; wakeups_per_s
//                              the lighting thread's
//   BM_MouseStreaming/looking:0  the same with nobody taking frames: the lighting thread must
//                              not wake at all
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <thread>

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

class OpenHost final : public ILightingHost {
 public:
  bool TransportOpen() const override { return true; }
  bool TransportBusy() const override { return false; }
};

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_MouseStreaming(benchmark::State& state) {
  const bool looking = state.range(0) != 0;
  SteadyClock clock;
  OpenHost host;
  MouseLightingEngine engine(clock, kMouseLedCount, 1);
  engine.ApplySettings(Settings(kMouseFlow), {});
  engine.Start(host);
  clockid_t threadClock{};
  if (!engine.ThreadCpuClock(&threadClock)) {
    state.SkipWithError("no thread CPU clock");
    return;
  }
  for (auto _ : state) {
    const double thread0 = CpuSeconds(threadClock);
    const uint64_t wake0 = engine.Wakeups();
    double render = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::seconds(5);
    auto next = t0;
    while (next < end) {  // the selector's 5 ms frame timer
      if (looking) {
        const double r0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        benchmark::DoNotOptimize(engine.TakeFrame());
        render += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - r0;
      }
      next += std::chrono::milliseconds(5);
      std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cpu_pct"] = 100.0 * (render + CpuSeconds(threadClock) - thread0) / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(engine.Wakeups() - wake0) / wall;
  }
  engine.Stop();
}
BENCHMARK(BM_MouseStreaming)->ArgName("looking")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
