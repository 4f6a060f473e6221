// libFuzzer target for the mouse's read path: a mouse is untrusted input. The input becomes
// what the simulated mouse answers (information block, layout table, settings memory) and the
// notifications it sends; the real device object reads it through the real HID path, converts
// its DPI limits and acts on every notification. Built and run like the keyboard's target.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "devices/mouse_device.h"
#include "platform/hid/hidraw_sysfs.h"
#include "sim/sim_bus.h"

namespace {

using namespace lumvey;

struct World {
  std::string root;
  std::unique_ptr<sim::SimBus> bus;
  std::wstring command;
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->root = "/tmp/lumvey_fuzz_mouse_" + std::to_string(getpid());
    std::filesystem::create_directories(w->root + "/data");
    hid::SetHidTreeRoot(w->root);
    setenv("XDG_DATA_HOME", (w->root + "/data").c_str(), 1);
    if (!getenv("LUMVEY_DEFAULT_DATA")) setenv("LUMVEY_DEFAULT_DATA", "DefaultData", 1);
    w->bus = std::make_unique<sim::SimBus>(w->root, sim::SimBusOptions{"", false, false});
    w->bus->Plug("mouse");
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.deviceType == link::kTypeMouse && row.role == link::kRoleCommand) w->command = m.path;
    }
    return w;
  }();
  return *world;
}

// Copies the next n input bytes (zeros past the end) into a memory of the model.
void Feed(sim::FirmwareModel& model, sim::Memory memory, const uint8_t*& data, size_t& size, size_t n) {
  std::vector<uint8_t> bytes(n, 0);
  const size_t take = std::min(n, size);
  std::copy_n(data, take, bytes.begin());
  data += take;
  size -= take;
  bytes.resize(std::min(n, model.Size(memory)));
  model.Poke(memory, 0, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  auto& model = w.bus->Mouse();
  Feed(model, sim::Memory::kInfo, data, size, 34);
  Feed(model, sim::Memory::kLayout, data, size, 24);
  // The active profile number and the first two profiles' records.
  Feed(model, sim::Memory::kSettings, data, size, 256);

  devices::COssiranMouseDevice mouse;
  if (!link::AttachCommandInterface(mouse.Transport(), link::kTypeMouse, w.command.c_str())) return 0;
  mouse.SetProfileId(L"fuzz");
  mouse.ReadIdentityAndLayout();
  mouse.LoadNameLists();
  mouse.LoadProfile();
  mouse.ResyncDevice();
  const devices::DpiInfo dpi = mouse.Dpi();
  for (int v = 0; v <= dpi.largestStage && v < 300; v += 7) devices::DpiToStage(dpi, devices::StageToDpi(dpi, v));
  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint16_t value = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
    mouse.OnNotification(value, (i / 2) % 2 == 0 ? devices::NotificationLink::kCable : devices::NotificationLink::kReceiver);
  }
  mouse.Lighting().CatchUp();
  mouse.PushLightFrame();
  mouse.Shutdown();
  return 0;
}
