// Cost of device detection on a fake hidraw tree (the simulator's sysfs files and sockets):
//   BM_EnumerationPass/interfaces:N/full:1|0
//                                     one enumeration pass with N unrelated HID interfaces
//                                     (one collection each) and every slot free: a full
//                                     listing, or the repeated pass over an unchanged tree
//   BM_RemovalPass                    the removal probes of 11 connected slots
//   BM_IdleThread/settled:0|1         the running detection thread, 5 s of wall time, with 20
//                                     interfaces present: settled:0 has a keyboard and a mouse
//                                     receiver (slots stay free, so every round enumerates),
//                                     settled:1 has all six devices (every slot connected:
//                                     removal probes only). The counter cpu_pct is the thread's
//                                     CPU time (pthread_getcpuclockid + clock_gettime) as a
//                                     percentage of one core over that wall time.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "device_link/detection_passes.h"
#include "device_link/device_detector.h"
#include "platform/hid/hidraw_sysfs.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/window_messages.h"
#include "sim/hidraw_endpoint.h"
#include "sim/report_descriptors.h"
#include "sim/sim_bus.h"

using namespace lumvey;
using namespace lumvey::link;

namespace {

// A fake tree with supported devices (through the bus) and unrelated interfaces beside them.
class Tree {
 public:
  Tree(const std::vector<std::string>& devices, int total) {
    char pattern[] = "/tmp/lumvey-detbench-XXXXXX";
    root_ = mkdtemp(pattern);
    lumvey::hid::SetHidTreeRoot(root_);
    bus_ = std::make_unique<sim::SimBus>(root_, sim::SimBusOptions{"", false, false});
    int nodes = 0;
    for (const auto& d : devices) {
      bus_->Plug(d);
      nodes += static_cast<int>(bus_->Devnodes(d).size());
    }
    for (int i = nodes; i < total; ++i) {
      sim::HidrawInterfaceSpec spec;
      spec.vendorId = 0x1234;
      spec.productId = static_cast<uint16_t>(0x100 + i);
      spec.interfaceNumber = 0;
      spec.reportDescriptor = sim::BootKeyboardDescriptor();
      spec.name = "other device";
      spec.usbPort = 20 + i;
      others_.push_back(sim::HidrawEndpoint::Create(root_, spec, [](int, uint8_t, const uint8_t*, size_t) {}));
    }
  }
  ~Tree() {
    others_.clear();
    bus_.reset();
    lumvey::hid::SetHidTreeRoot("/");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::string root_;
  std::unique_ptr<sim::SimBus> bus_;
  std::vector<std::unique_ptr<sim::HidrawEndpoint>> others_;
};

const std::vector<std::string> kAllDevices = {"keyboard", "keyboard-receiver", "mouse",
                                              "mouse-receiver", "mousepad", "headset"};

// full:1 lists and matches the whole tree every time (a fresh pass object, as on the first
// pass or after a change); full:0 is the repeated pass of a tree that did not change.
void BM_EnumerationPass(benchmark::State& state) {
  Tree tree({}, static_cast<int>(state.range(0)));
  DeviceSlots slots;
  auto passes = std::make_unique<DetectionPasses>(slots);
  const bool full = state.range(1) != 0;
  for (auto _ : state) {
    if (full) {
      state.PauseTiming();
      passes = std::make_unique<DetectionPasses>(slots);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(passes->EnumerationPass({}));
  }
}
BENCHMARK(BM_EnumerationPass)->ArgNames({"interfaces", "full"})
    ->ArgsProduct({{0, 20, 200}, {1, 0}})->Unit(benchmark::kMicrosecond);

void BM_RemovalPass(benchmark::State& state) {
  Tree tree(kAllDevices, 20);
  DeviceSlots slots;
  DetectionPasses passes(slots);
  if (!passes.EnumerationPass({})) return state.SkipWithError("the simulated tree cannot be listed");
  if (slots.AnyFree()) state.SkipWithError("not every slot is connected");
  for (auto _ : state) passes.RemovalPass({});
}
BENCHMARK(BM_RemovalPass)->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_IdleThread(benchmark::State& state) {
  const bool settled = state.range(0) != 0;
  Tree tree(settled ? kAllDevices : std::vector<std::string>{"keyboard", "mouse-receiver"}, 20);
  const msg::Hwnd window = msg::CreateWindow([](msg::Hwnd, msg::MessageId, msg::WParam, msg::LParam) {
    return msg::LResult{0};
  });
  DeviceSlots slots;
  StopEvent stop;
  CDeviceDetector detector(slots, stop, window);
  detector.Start();
  // Let the first rounds fill the slots (answering the thread's sends), then measure.
  msg::WaitProcessingSent([&] { return detector.Rounds() >= 3; }, std::chrono::seconds(5));
  clockid_t clock{};
  if (!detector.ThreadCpuClock(&clock)) {
    state.SkipWithError("no thread clock");
    return;
  }
  for (auto _ : state) {
    const double cpu0 = ThreadCpuSeconds(clock);
    const auto wall0 = std::chrono::steady_clock::now();
    msg::WaitProcessingSent([] { return false; }, std::chrono::seconds(5));
    const double cpu = ThreadCpuSeconds(clock) - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
    state.counters["rounds_per_s"] = double(detector.Rounds()) / wall;  // rough: includes warm-up
  }
  detector.Stop();
  msg::DestroyWindow(window);
}
BENCHMARK(BM_IdleThread)->ArgName("settled")->Arg(0)->Arg(1)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
