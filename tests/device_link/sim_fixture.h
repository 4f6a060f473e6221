#pragma once
// A simulated bus in a temporary tree that the HID layer takes for its root, and helpers to
// attach a transport the way the program does and to read the wire log back as packets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device_link/attach.h"
#include "device_link/command_transport.h"
#include "device_link/interface_match.h"
#include "platform/hid/hidraw_sysfs.h"
#include "sim/sim_bus.h"

namespace lumvey::test {

struct WirePacket {
  char direction;  // '>' to the device, '<' from it
  std::string device;
  std::vector<uint8_t> bytes;
};

// Reports only: the simulator's notes ("! keyboard 06 refused: ...") are left out.
inline std::vector<WirePacket> ParseWireLog(const std::vector<std::string>& lines) {
  std::vector<WirePacket> packets;
  for (const auto& line : lines) {
    if (line.empty() || (line[0] != '>' && line[0] != '<')) continue;
    std::istringstream in(line);
    WirePacket p;
    std::string dir;
    in >> dir >> p.device;
    p.direction = dir.empty() ? '?' : dir[0];
    std::string hex;
    while (in >> hex) p.bytes.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
    packets.push_back(std::move(p));
  }
  return packets;
}

class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumvey-link-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The devices' lock files go to a runtime folder of the test's own.
    std::filesystem::create_directories(root_ + "/runtime");
    std::filesystem::permissions(root_ + "/runtime", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
    hid::SetHidTreeRoot(root_);
    bus_ = std::make_unique<sim::SimBus>(root_);
  }
  void TearDown() override {
    transports_.clear();
    bus_.reset();
    hid::SetHidTreeRoot("/");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Plugs a device and opens a transport on its command interface as the program would.
  link::CCommandTransport& Attach(const std::string& name) {
    EXPECT_TRUE(bus_->Plug(name)) << name;
    auto transport = std::make_unique<link::CCommandTransport>();
    for (const auto& m : link::ListSupportedInterfaces()) {
      const auto& row = link::SupportedDevices()[m.row];
      if (row.role == link::kRoleCommand && link::DeviceTypeName(row.deviceType) == name) {
        EXPECT_TRUE(link::AttachCommandInterface(*transport, row.deviceType, m.path.c_str()));
      }
    }
    EXPECT_TRUE(transport->IsOpen()) << name << " has no command interface";
    WaitForClients(name, 1);
    bus_->ClearWireLog();
    transports_.push_back(std::move(transport));
    return *transports_.back();
  }

  void WaitForClients(const std::string& name, size_t n) {
    for (int i = 0; i < 200 && bus_->ClientCount(name) < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Requests that reached the device, optionally only those with one command code.
  std::vector<WirePacket> Sent(int code = -1) const {
    std::vector<WirePacket> out;
    for (auto& p : ParseWireLog(bus_->WireLog())) {
      if (p.direction == '>' && p.bytes.size() == 64 && (code < 0 || p.bytes[3] == code)) {
        out.push_back(p);
      }
    }
    return out;
  }

  std::string root_;
  std::unique_ptr<sim::SimBus> bus_;
  std::vector<std::unique_ptr<link::CCommandTransport>> transports_;
};

inline uint16_t AddressOf(const WirePacket& p) { return p.bytes[5] | p.bytes[6] << 8; }

}  // namespace lumvey::test
