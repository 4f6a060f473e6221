#pragma once
// A simulated keyboard on a temporary hidraw tree, a keyboard device object attached to it the
// way the main window attaches one, and a private data folder with the shipped defaults.
#include <gtest/gtest.h>
#include <json/json.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "device_link/attach.h"
#include "device_link/interface_match.h"
#include "device_link/commands.h"
#include "devices/keyboard_device.h"
#include "profiles/profile_list.h"
#include "platform/text/utf8.h"
#include "tests/device_link/sim_fixture.h"

namespace lumvey::test {

class KeyboardFixture : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    data_ = root_ + "/data";
    std::filesystem::create_directories(data_);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("LUMVEY_DEFAULT_DATA", LUMVEY_SOURCE_DIR "/DefaultData", 1);
    folder_ = data_ + "/LumveyQT512/keyboard/";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (kb_) kb_->Shutdown();
    kb_.reset();
    unsetenv("XDG_DATA_HOME");
    unsetenv("LUMVEY_DEFAULT_DATA");
    SimFixture::TearDown();
  }

  // Path of the first supported interface of a device type and role.
  std::wstring PathOf(uint16_t type, uint16_t role) {
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.deviceType == type && row.role == role) return m.path;
    }
    return {};
  }

  // Plugs the keyboard (or its receiver) and attaches a fresh device object to its commands.
  devices::COssiranKeyboardDevice& AttachKeyboard(bool receiver = false) {
    const uint16_t type = receiver ? link::kTypeKeyboardReceiver : link::kTypeKeyboard;
    EXPECT_TRUE(bus_->Plug(receiver ? "keyboard-receiver" : "keyboard"));
    kb_ = std::make_unique<devices::COssiranKeyboardDevice>();
    const std::wstring path = PathOf(type, link::kRoleCommand);
    EXPECT_TRUE(link::AttachCommandInterface(kb_->Transport(), type, path.c_str()));
    kb_->SetOnReceiver(receiver);
    kb_->SetProfileId(L"profile-under-test");
    WaitForClients(receiver ? "keyboard-receiver" : "keyboard", 1);
    bus_->ClearWireLog();
    return *kb_;
  }

  void WriteJson(const std::string& path, const Json::Value& v) {
    std::ofstream(path) << Json::StyledWriter().write(v);
  }

  // A macro library of `count` macros; macro i has i + 1 key events (key usage 4 + i, delay 10).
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

  std::string data_, folder_;
  std::unique_ptr<devices::COssiranKeyboardDevice> kb_;
};

}  // namespace lumvey::test
