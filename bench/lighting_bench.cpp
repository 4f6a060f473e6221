// Cost of the lighting engine:
//   BM_DrawFrame/mode:N        one frame of keyboard light mode N over the 170 positions
//                              (Light 4, Speed 4, MultiColor; the sequence modes play a wave
//                              step, the reactive modes get a key press every 8 frames, mode 29
//                              fresh audio levels every frame in style 0)
//   BM_DrawAudio/style:S       one frame of mode 29 in audio style S with fresh levels
//   BM_CatchUp5ms              one wake-up of the thread in mode 1 at Speed 4: five passes
//                              (two or three frames: a counter step per 2 ms), the per-key
//                              list over it, publishing
//   BM_EngineThread/demand:D   the running thread for 5 s of wall time. demand:1 runs mode 1
//                              at Speed 4 with a consumer taking CurrentFrame() every 5 ms, as
//                              the frame sender does; demand:0 nobody wants frames. cpu_pct is
//                              the thread's CPU time (pthread_getcpuclockid + clock_gettime)
//                              in per cent of one core over the wall time; wakeups_per_s counts
//                              the thread's returns from its waits.
//   BM_PullConsumer            the same 5 s with demand off and the consumer calling TakeFrame()
//                              every 5 ms instead (rendering on its own thread): cpu_pct of the
//                              lighting thread, render_pct the consumer's CPU time inside
//                              TakeFrame (CLOCK_THREAD_CPUTIME_ID around each call).
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "devices/lighting/effect_sequence.h"
#include "devices/lighting/keyboard_effects.h"
#include "devices/lighting/lighting_engine.h"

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

std::vector<int32_t> AudioLevels(uint32_t frame) {
  std::vector<int32_t> levels(kAudioLevelCount);
  for (size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<int32_t>((i * 97 + frame * 31) % 2200);
  return levels;
}

void DrawLoop(benchmark::State& state, int mode, uint8_t audioStyle) {
  EffectSequence sequence;
  CustomLightStep wave{};
  wave.LEDREGMode = 4;
  wave.LEDBrightness = 4;
  wave.LEDMultiColor = 1;
  wave.Time = 1000;
  sequence.Load({wave});
  KeyboardEffects effects(1);
  effects.SetSequence(&sequence);
  AudioLightRecord audio{};
  audio.AudioMode = audioStyle;
  audio.SevenColorFlags = 1;
  effects.SetSettings(Settings(mode));
  effects.SetAudioLight(audio);
  effects.ResetEffectState();
  effects.Prime(mode);
  Frame frame{};
  uint64_t now = 1'000'000;
  uint32_t n = 0;
  const auto levels = AudioLevels(0);
  for (auto _ : state) {
    if (mode == kModeAudio) effects.FeedAudioLevels(levels);
    if (n % 8 == 0) effects.OnKeyEvent(kRowOrder[n % kRowOrder.size()], 1 + (n / 8) % 2);
    effects.DrawFrame(frame, now);
    benchmark::DoNotOptimize(frame);
    now += 8;  // past every redraw limit: the sequence modes redraw at every call
    ++n;
  }
}

void BM_DrawFrame(benchmark::State& state) { DrawLoop(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_DrawFrame)->ArgName("mode")->DenseRange(0, 31);

void BM_DrawAudio(benchmark::State& state) {
  DrawLoop(state, kModeAudio, static_cast<uint8_t>(state.range(0)));
}
BENCHMARK(BM_DrawAudio)->ArgName("style")->DenseRange(0, 6);

class StepClock final : public IClock {
 public:
  uint64_t NowMs() const override { return now; }
  uint64_t now = 1'000'000;
};

void BM_CatchUp5ms(benchmark::State& state) {
  StepClock clock;
  KeyboardLightingEngine engine(clock, 1);
  engine.ApplySettings(Settings(1), {});
  std::vector<LightListRecord> list(kFrameSize);
  list[10].LEDREGMode = 2;
  list[10].Valid = 1;
  engine.LoadPerKeyList(list);
  engine.CatchUp();
  for (auto _ : state) {
    clock.now += 5;
    benchmark::DoNotOptimize(engine.CatchUp());
  }
}
BENCHMARK(BM_CatchUp5ms);

class OpenHost final : public ILightingHost {
 public:
  bool TransportOpen() const override { return true; }
  bool TransportBusy() const override { return false; }
};

double ThreadSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_EngineThread(benchmark::State& state) {
  const bool demand = state.range(0) != 0;
  SteadyClock clock;
  OpenHost host;
  KeyboardLightingEngine engine(clock, 1);
  engine.ApplySettings(Settings(1), {});
  engine.Start(host);
  engine.SetDemand(demand);
  clockid_t cpuClock{};
  if (!engine.ThreadCpuClock(&cpuClock)) {
    state.SkipWithError("no thread CPU clock");
    return;
  }
  // Let the thread settle into its steady state first.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (auto _ : state) {
    const double cpu0 = ThreadSeconds(cpuClock);
    const uint64_t wake0 = engine.Wakeups();
    const uint64_t frames0 = engine.FramesDrawn();
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::seconds(5);
    auto next = t0;
    uint64_t taken = 0;
    while (next < end) {  // the frame sender's 5 ms timer
      if (demand) {
        benchmark::DoNotOptimize(engine.CurrentFrame());
        ++taken;
      }
      next += std::chrono::milliseconds(5);
      std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cpu_pct"] = 100.0 * (ThreadSeconds(cpuClock) - cpu0) / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(engine.Wakeups() - wake0) / wall;
    state.counters["frames_per_s"] = static_cast<double>(engine.FramesDrawn() - frames0) / wall;
    state.counters["taken_per_s"] = static_cast<double>(taken) / wall;
  }
  engine.Stop();
}
BENCHMARK(BM_EngineThread)->ArgName("demand")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PullConsumer(benchmark::State& state) {
  SteadyClock clock;
  OpenHost host;
  KeyboardLightingEngine engine(clock, 1);
  engine.ApplySettings(Settings(1), {});
  engine.Start(host);
  clockid_t cpuClock{};
  if (!engine.ThreadCpuClock(&cpuClock)) {
    state.SkipWithError("no thread CPU clock");
    return;
  }
  for (auto _ : state) {
    const double cpu0 = ThreadSeconds(cpuClock);
    const uint64_t wake0 = engine.Wakeups();
    const uint64_t frames0 = engine.FramesDrawn();
    double render = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::seconds(5);
    auto next = t0;
    while (next < end) {
      const double r0 = ThreadSeconds(CLOCK_THREAD_CPUTIME_ID);
      benchmark::DoNotOptimize(engine.TakeFrame());
      render += ThreadSeconds(CLOCK_THREAD_CPUTIME_ID) - r0;
      next += std::chrono::milliseconds(5);
      std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cpu_pct"] = 100.0 * (ThreadSeconds(cpuClock) - cpu0) / wall;
    state.counters["render_pct"] = 100.0 * render / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(engine.Wakeups() - wake0) / wall;
    state.counters["frames_per_s"] = static_cast<double>(engine.FramesDrawn() - frames0) / wall;
  }
  engine.Stop();
}
BENCHMARK(BM_PullConsumer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
