// libFuzzer target for the keyboard's read path: a keyboard is untrusted input. The input
// becomes what the simulated keyboard answers (information block, layout table, key
// attributes, settings block) and the notifications it sends; the real device object reads
// it through the real HID path and acts on every notification. Built and run by
// scripts/fuzz-keyboard.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "platform/hid/hidraw_sysfs.h"
#include "devices/keyboard_device.h"
#include "sim/sim_bus.h"

namespace {

using namespace lumvey::profiles;

using namespace lumvey;

struct World {
  std::string root;
  std::unique_ptr<sim::SimBus> bus;
  std::wstring command;
};

World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->root = "/tmp/lumvey_fuzz_keyboard_" + std::to_string(getpid());
    std::filesystem::create_directories(w->root + "/data");
    hid::SetHidTreeRoot(w->root);
    setenv("XDG_DATA_HOME", (w->root + "/data").c_str(), 1);
    if (!getenv("LUMVEY_DEFAULT_DATA")) setenv("LUMVEY_DEFAULT_DATA", "DefaultData", 1);
    w->bus = std::make_unique<sim::SimBus>(w->root, sim::SimBusOptions{"", false, false});
    w->bus->Plug("keyboard");
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.deviceType == link::kTypeKeyboard && row.role == link::kRoleCommand) w->command = m.path;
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
  n = std::min(n, model.Size(memory));
  bytes.resize(n);
  model.Poke(memory, 0, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  auto& model = w.bus->Keyboard();
  Feed(model, sim::Memory::kInfo, data, size, 34);
  Feed(model, sim::Memory::kLayout, data, size, 312);
  Feed(model, sim::Memory::kKeyAttributes, data, size, 104);
  Feed(model, sim::Memory::kSettings, data, size, 26);

  devices::COssiranKeyboardDevice kb;
  if (!link::AttachCommandInterface(kb.Transport(), link::kTypeKeyboard, w.command.c_str())) return 0;
  kb.SetProfileId(L"fuzz");
  kb.ReadIdentityAndLayout();
  kb.LoadNameLists();
  kb.ResyncDevice();
  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint16_t value = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
    kb.OnNotification(value, (i / 2) % 2 == 0 ? devices::NotificationLink::kCable : devices::NotificationLink::kReceiver);
  }
  kb.Lighting().CatchUp();
  kb.PushLightFrame();
  kb.Shutdown();
  return 0;
}
