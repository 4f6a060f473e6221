// Applying a full keyboard profile the way the program does after a profile choice (macro
// image, key table, settings block), against the simulated keyboard through the real HID
// path, without and with the USB timing model (one report per millisecond each way).
//   BM_ApplyProfile/timing:0|1  counters: reports (command packets per apply) and
//                               bus_limit_ms (reports x 1 ms: the least the bus allows)
#include <benchmark/benchmark.h>
#include <json/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "device_link/attach.h"
#include "device_link/commands.h"
#include "device_link/interface_match.h"
#include "platform/hid/hidraw_sysfs.h"
#include "devices/keyboard_device.h"
#include "platform/files/data_folders.h"
#include "platform/text/utf8.h"
#include "profiles/profile_list.h"
#include "sim/sim_bus.h"

using namespace lumvey;

namespace {

using namespace lumvey::profiles;

// Five macros of 40 events each; the apply loop checks that exactly this many macros are collected
// from the profile.
constexpr int kMacros = 5;
constexpr int kEventsPerMacro = 40;
// The command codes whose counts Reports adds up; commands with any other code are not counted as
// reports.
constexpr uint8_t kCodes[] = {0x01, 0x02, 0x03, 0x06, 0x09, 0x15};

// The stream is a temporary, so the file is flushed and closed before the call returns; write
// errors are not reported.
void WriteJson(const std::string& path, const Json::Value& v) { std::ofstream(path) << Json::StyledWriter().write(v); }

// A data folder whose selected profile plays five 40-event macros on F1..F5.
bool PrepareDataFolder(const std::string& data) {
  // create_directories makes every missing parent, so a fresh scratch root works.
  const std::string folder = data + "/LumveyQT512/keyboard/";
  std::filesystem::create_directories(folder);
  Json::Value library;
  for (int i = 0; i < kMacros; ++i) {
    const std::string guid = "bench" + std::to_string(i);
    library["MacroInfo"][i]["MacroName"] = guid;
    library["MacroInfo"][i]["Guid"] = guid;
    Json::Value mac;
    for (int e = 0; e < kEventsPerMacro; ++e) {
      Json::Value ev;
      // Even events press and odd events release, so each macro is 20 down/up pairs of the same
      // button (4 for macro 0, 8 for macro 4).
      ev["Action"] = e % 2 ? "up" : "down";
      ev["Button"] = 4 + i;
      ev["Type"] = 10;
      ev["Delay"] = "20";
      mac["Events"].append(ev);
    }
    WriteJson(folder + guid + ".mac", mac);
  }
  WriteJson(folder + "macro.config", library);
  CProfileList list;
  list.SetPaths(text::FromUtf8(folder), files::DefaultDataFolder() + L"keyboard.Json");
  // Without a finished profile list there is no selected profile path to edit, so preparation
  // fails.
  if (list.InitProfileList() != ProfileStatus::kDone) return false;
  const std::wstring path = list.GetProfilePathAt(list.GetCurrentSelection());
  CKeyboardProfiledata profile;
  profile.LoadProfile(path);
  auto keys = profile.GetKeyList();
  // Key entries 1 to 5 get type 0x71 with Code1 set to the macro index 0..4, so CollectUsedMacros
  // later finds exactly kMacros macros.
  for (int i = 0; i < kMacros; ++i) {
    keys[1 + i].Type = 0x71;
    keys[1 + i].Code1 = static_cast<uint8_t>(i);
    keys[1 + i].Code2 = 1;
  }
  profile.SetKeyList(keys);
  return profile.SaveEntry(profile.Entry(), path);
}

uint32_t Reports(sim::FirmwareModel& model) {
  uint32_t n = 0;
  for (uint8_t code : kCodes) n += model.CommandCount(code);
  return n;
}

void BM_ApplyProfile(benchmark::State& state) {
  char pattern[] = "/tmp/lumvey-apply-XXXXXX";
  const std::string root = mkdtemp(pattern);
  hid::SetHidTreeRoot(root);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("LUMVEY_DEFAULT_DATA", LUMVEY_SOURCE_DIR "/DefaultData", 1);
  const bool prepared = PrepareDataFolder(root + "/data");
  {
    sim::SimBus bus(root, sim::SimBusOptions{"", state.range(0) != 0, false});
    bus.Plug("keyboard");
    devices::COssiranKeyboardDevice kb;
    bool attached = false;
    // attached keeps only the result of the last matching command interface.
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.deviceType == link::kTypeKeyboard && row.role == link::kRoleCommand) {
        attached = link::AttachCommandInterface(kb.Transport(), row.deviceType, m.path.c_str());
      }
    }
    // Waits up to 200 x 5 ms = 1 s for the simulator to see the client, then goes on either way.
    for (int i = 0; i < 200 && bus.ClientCount("keyboard") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CProfileList list;
    list.SetPaths(kb.DeviceDataFolder(), files::DefaultDataFolder() + L"keyboard.Json");
    const bool listed = list.InitProfileList() == ProfileStatus::kDone;
    kb.SetProfileId(list.GetCurrentProfileId());
    // Failures are reported only after everything is built, so Shutdown and the folder removal
    // still run.
    if (!prepared || !listed) {
      state.SkipWithError("the data folder could not be prepared");
    } else if (!attached || !kb.ReadIdentityAndLayout()) {
      state.SkipWithError("no simulated keyboard");
    } else {
      kb.LoadNameLists();
      // Command counts are cumulative since the plug and include the identity reads, so the apply
      // cost is measured from this baseline.
      const uint32_t before = Reports(bus.Keyboard());
      for (auto _ : state) {
        kb.LoadProfile();
        const auto used = kb.CollectUsedMacros();
        // Success means WriteMacros returns 0 while the key table and settings writes return 1.
        if (used.size() != kMacros || kb.WriteMacros(used) != 0 || kb.WriteCurrentKeyTable() != 1 ||
            kb.WriteSettings(0, 0) != 1) {
          state.SkipWithError("apply failed");
          break;
        }
      }
      // Reports per apply: with 3 iterations and 300 new reports this gives 100; the max avoids
      // dividing by zero iterations.
      const double reports = double(Reports(bus.Keyboard()) - before) / double(std::max<int64_t>(state.iterations(), 1));
      state.counters["reports"] = reports;
      state.counters["bus_limit_ms"] = reports;
    }
    kb.Shutdown();
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
// Real time is reported because with the timing model most of an apply is spent waiting on the
// bus, not on the CPU.
BENCHMARK(BM_ApplyProfile)->ArgName("timing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
