#pragma once
// The four firmware families. Each sizes the memories of the shared command engine, fills
// the factory contents and routes the command codes its real counterpart answers.
//
// Memory map (sizes in bytes):
//   keyboard: settings 256 (4 profiles, 26-byte record at p x 25), 104 key slots (layout,
//             key table 312, attributes 104), macro 4096 (32 units), colour maps 8 x 512,
//             light frame 510 (kept only while the active record's byte 1 is 0xFE), power 6.
//   mouse:    settings 640 (5 profiles of 128), 8 key slots (24), macro 2048 (16 units),
//             shoot 4096, light frame 510, power 6; sensor 0x3325, DPI step 100, largest
//             stage 74, smallest DPI 100.
//   mouse pad and headset: settings 256 (4 profiles, records at p x 64), power 6; the pad
//             also answers the information block and light frames.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/firmware_model.h"

namespace lumvey::sim {

class KeyboardModel : public FirmwareModel {
 public:
  static constexpr uint8_t kKeySlots = 104;
  static constexpr uint8_t kProfiles = 4;
  static constexpr size_t kRecordStride = 25;
  static constexpr uint8_t kColourMaps = 8;
  // Settings byte 1 (the light mode) of the active profile's record when the host streams
  // the lighting: other modes are rendered by the keyboard and light frames are dropped.
  static constexpr uint8_t kHostLightMode = 0xFE;
  KeyboardModel();
  void ApplyNotification(uint16_t value) override;

 protected:
  std::string LightFrameRefusal() const override;
};

class MouseModel : public FirmwareModel {
 public:
  static constexpr uint8_t kKeySlots = 8;
  static constexpr uint8_t kProfiles = 5;
  static constexpr size_t kRecordStride = 128;
  MouseModel();
  void ApplyNotification(uint16_t value) override;
};

class MousePadModel : public FirmwareModel {
 public:
  static constexpr uint8_t kProfiles = 4;
  static constexpr size_t kRecordStride = 64;
  MousePadModel();
  void ApplyNotification(uint16_t value) override;
};

// The headset's LEDs are driven by 17-byte output reports (report id 0xFF, bank 0x22 or
// 0x44, register 0xAA..0xAF, data from byte 4); the model keeps the last data per register.
class HeadsetModel : public FirmwareModel {
 public:
  static constexpr uint8_t kProfiles = 4;
  static constexpr size_t kRecordStride = 64;
  static constexpr uint8_t kLedReportId = 0xFF;
  static constexpr size_t kLedReportSize = 17;
  static constexpr int kLeds = 13;
  HeadsetModel();
  void HandleOtherOutputReport(const uint8_t* data, size_t len) override;
  void ApplyNotification(uint16_t value) override;

  uint32_t LedReportCount() const;
  // Data bytes (13, from report byte 4 on) last written to a register; empty when never written.
  std::vector<uint8_t> LedRegister(uint8_t bank, uint8_t reg) const;
  // Red, green, blue of every LED as bank 0x22 holds them (3 bytes per LED).
  std::vector<uint8_t> LedColours() const;

 private:
  std::map<uint16_t, std::vector<uint8_t>> m_ledRegisters;
  uint32_t m_ledReports = 0;
};

std::shared_ptr<FirmwareModel> MakeFirmwareModel(Family family);

}  // namespace lumvey::sim
