// Command transport against the simulated firmware, through the real hidraw code path:
//   BM_Exchange/timing:0|1      one request/answer round trip (Begin transaction)
//   BM_ReadKeyTable/receiver:0|1 the 312-byte key table by cable (6 packets) and receiver (13)
//   BM_LightFrames/timing:0|1   312-byte (104-LED) light frames with ExchangePlain; the
//                               "limit_fps" counter is what the USB timing model allows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "device_link/attach.h"
#include "device_link/commands.h"
#include "device_link/interface_match.h"
#include "platform/hid/hidraw_sysfs.h"
#include "sim/sim_bus.h"

using namespace lumvey;
using namespace lumvey::link;

namespace {

// One simulated device with an attached transport, torn down with the benchmark.
class Rig {
 public:
  Rig(const std::string& device, bool usbTiming) {
    char pattern[] = "/tmp/lumvey-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    lumvey::hid::SetHidTreeRoot(root_);
    bus_ = std::make_unique<sim::SimBus>(root_, sim::SimBusOptions{"", usbTiming, false});
    bus_->Plug(device);
    for (const auto& m : ListSupportedInterfaces()) {
      const auto& row = SupportedDevices()[m.row];
      if (row.role == kRoleCommand && DeviceTypeName(row.deviceType) == device) {
        ok_ = AttachCommandInterface(transport_, row.deviceType, m.path.c_str());
      }
    }
    for (int i = 0; i < 200 && bus_->ClientCount(device) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~Rig() {
    transport_.CloseAll();
    bus_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  bool ok() const { return ok_; }
  CCommandTransport& transport() { return transport_; }
  sim::SimBus& bus() { return *bus_; }

 private:
  std::string root_;
  std::unique_ptr<sim::SimBus> bus_;
  CCommandTransport transport_;
  bool ok_ = false;
};

void BM_Exchange(benchmark::State& state) {
  Rig rig("keyboard", state.range(0) != 0);
  if (!rig.ok()) return state.SkipWithError("no simulated keyboard");
  for (auto _ : state) {
    if (BeginTransaction(rig.transport()) != kOk) return state.SkipWithError("exchange failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Exchange)->ArgName("timing")->Arg(0)->Arg(1)->UseRealTime();

void BM_ReadKeyTable(benchmark::State& state) {
  Rig rig(state.range(0) ? "keyboard-receiver" : "keyboard", false);
  if (!rig.ok()) return state.SkipWithError("no simulated keyboard");
  if (rig.transport().SetBlockSize(312) != 1) return state.SkipWithError("block size refused");
  std::vector<uint8_t> table(312);
  for (auto _ : state) {
    if (ReadKeyTable(rig.transport(), table) != kOk) return state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * 312);
}
BENCHMARK(BM_ReadKeyTable)->ArgName("receiver")->Arg(0)->Arg(1)->UseRealTime();

void BM_LightFrames(benchmark::State& state) {
  const bool timing = state.range(0) != 0;
  Rig rig("keyboard", timing);
  if (!rig.ok()) return state.SkipWithError("no simulated keyboard");
  // The keyboard shows host frames only in its host-rendered light mode (settings byte 1).
  if (!rig.bus().Keyboard().Poke(sim::Memory::kSettings, 1, {0xFE})) return state.SkipWithError("no settings");
  std::vector<uint8_t> frame(312, 0x40);
  for (auto _ : state) {
    if (SendLightFrame(rig.transport(), frame) != kOk) return state.SkipWithError("frame failed");
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  // One exchange per millisecond at best with the timing model: 6 packets per frame.
  if (timing) state.counters["limit_fps"] = 1000.0 / 6.0;
}
BENCHMARK(BM_LightFrames)->ArgName("timing")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
