#pragma once
// A simulated mouse on a temporary hidraw tree, a mouse device object attached to it (by cable
// or through its receiver) the way the main window attaches one, and a private data folder
// with the shipped defaults.
#include <gtest/gtest.h>
#include <json/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "devices/mouse_device.h"
#include "tests/device_link/sim_fixture.h"

namespace lumvey::test {

class MouseFixture : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    data_ = root_ + "/data";
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("LUMVEY_DEFAULT_DATA", LUMVEY_SOURCE_DIR "/DefaultData", 1);
    folder_ = data_ + "/LumveyQT512/mouse/";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (mouse_) mouse_->Shutdown();
    mouse_.reset();
    unsetenv("XDG_DATA_HOME");
    unsetenv("LUMVEY_DEFAULT_DATA");
    SimFixture::TearDown();
  }

  std::wstring PathOf(uint16_t type, uint16_t role) {
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.deviceType == type && row.role == role) return m.path;
    }
    return {};
  }

  static const char* Name(bool receiver) { return receiver ? "mouse-receiver" : "mouse"; }

  // Plugs the mouse (or its receiver) and attaches a fresh device object to its commands.
  devices::COssiranMouseDevice& AttachMouse(bool receiver = false) {
    const uint16_t type = receiver ? link::kTypeMouseReceiver : link::kTypeMouse;
    EXPECT_TRUE(bus_->Plug(Name(receiver)));
    mouse_ = std::make_unique<devices::COssiranMouseDevice>();
    const std::wstring path = PathOf(type, link::kRoleCommand);
    EXPECT_TRUE(link::AttachCommandInterface(mouse_->Transport(), type, path.c_str()));
    mouse_->SetOnReceiver(receiver);
    mouse_->SetProfileId(L"profile-under-test");
    WaitForClients(Name(receiver), 1);
    bus_->ClearWireLog();
    return *mouse_;
  }

  void WriteJson(const std::string& path, const Json::Value& v) { std::ofstream(path) << Json::StyledWriter().write(v); }

  // A macro library of `count` macros; macro i has i + 1 events.
  void WriteMacros(int count) {
    Json::Value library;
    for (int i = 0; i < count; ++i) {
      const std::string guid = "macro" + std::to_string(i);
      library["MacroInfo"][i]["MacroName"] = "M" + std::to_string(i);
      library["MacroInfo"][i]["Guid"] = guid;
      Json::Value mac;
      for (int e = 0; e <= i; ++e) {
        Json::Value ev;
        ev["Action"] = e % 2 == 0 ? "down" : "up";
        ev["Button"] = 4 + i;
        ev["Type"] = 10;
        ev["Delay"] = "10";
        mac["Events"].append(ev);
      }
      WriteJson(folder_ + guid + ".mac", mac);
    }
    WriteJson(folder_ + "macro.config", library);
  }

  // The command codes of the requests that reached the device, in order.
  std::vector<uint8_t> SentCodes() const {
    std::vector<uint8_t> codes;
    for (const auto& p : Sent()) codes.push_back(p.bytes[3]);
    return codes;
  }

  std::string data_, folder_;
  std::unique_ptr<devices::COssiranMouseDevice> mouse_;
};

}  // namespace lumvey::test
