// Cost of the light synchronisation thread (slot 8 of the main window):
//   BM_SyncThread/synchronised:0   5 s of wall time with one keyboard that is not synchronised:
//                                  the thread waits on its condition with no time-out
//   BM_SyncThread/synchronised:1   5 s with the keyboard synchronised in the shared breathing
//                                  effect at speed 4 (a step every 14 ms)
// cpu_pct is the thread's CPU time (pthread_getcpuclockid + clock_gettime) in per cent of one
// core over the wall time; wakeups_per_s counts the thread's returns from its waits, steps_per_s
// the shared steps handed to the device.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "devices/keyboard_device.h"
#include "devices/light_sync_thread.h"
#include "platform/hid/hidraw_sysfs.h"
#include "sim/sim_bus.h"

using namespace lumvey;

namespace {

double ThreadSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_SyncThread(benchmark::State& state) {
  const bool synchronised = state.range(0) != 0;
  char pattern[] = "/tmp/lumvey-sync-XXXXXX";
  const std::string root = mkdtemp(pattern);
  hid::SetHidTreeRoot(root);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  {
    sim::SimBus bus(root, sim::SimBusOptions{"", false, false});
    bus.Plug("keyboard");
    devices::COssiranKeyboardDevice kb;
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.deviceType == link::kTypeKeyboard && row.role == link::kRoleCommand) {
        (void)link::AttachCommandInterface(kb.Transport(), row.deviceType, m.path.c_str());
      }
    }
    lighting::SteadyClock clock;
    devices::LightSyncThread thread(clock);
    thread.SetDevices({&kb});
    lighting::SharedLightSettings shared;
    shared.effect = lighting::SharedEffect::kBreathing;
    shared.speed = 4;
    thread.SetSettings(shared);
    thread.Start();
    kb.SetLightSync(synchronised);
    thread.Wake();
    clockid_t cpuClock{};
    if (!kb.IsOpen() || !thread.ThreadCpuClock(&cpuClock)) {
      state.SkipWithError("no simulated keyboard or no thread CPU clock");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      for (auto _ : state) {
        const double cpu0 = ThreadSeconds(cpuClock);
        const uint64_t wake0 = thread.Wakeups();
        const uint64_t steps0 = thread.Steps();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["cpu_pct"] = 100.0 * (ThreadSeconds(cpuClock) - cpu0) / wall;
        state.counters["wakeups_per_s"] = static_cast<double>(thread.Wakeups() - wake0) / wall;
        state.counters["steps_per_s"] = static_cast<double>(thread.Steps() - steps0) / wall;
      }
    }
    thread.Stop();
    kb.Shutdown();
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SyncThread)->ArgName("synchronised")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
