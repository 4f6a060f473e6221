#pragma once
// The firmware of one physical peripheral: its memories and the command engine that every
// family shares. A family (keyboard, mouse, mouse pad, headset) only sizes the memories,
// fills the factory contents and says which command codes reach which memory.
//
// The model knows nothing about USB: a cable device and a receiver both hand it the
// command packets of the same peripheral (SimDevice does the receiver's and the fault
// injection's part). It is safe to call from several threads.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/command_packet.h"

namespace lumvey::sim {

enum class Family { kKeyboard, kMouse, kMousePad, kHeadset };

// The memories a device keeps. Which command reads or writes which one is the family's choice.
enum class Memory {
  kInfo,           // 34-byte information block (0x03)
  kSettings,       // active profile number at 0, then per-profile records (0x05 / 0x06)
  kLayout,         // factory function of every key slot, 3 bytes each (0x07)
  kKeyTable,       // the assignments written by the host, 3 bytes per slot (0x09)
  kKeyAttributes,  // LED index of every key slot, 1 byte each (0x1B)
  kMacro,          // macro image (0x15), information byte 6 x 128 bytes
  kColours,        // per-key colour maps, 512 bytes per custom group (0x0B)
  kLightFrame,     // the last host-rendered light frame (0x12)
  kShoot,          // recoil sequences (0x17)
  kPower,          // 6-byte power status (0x1A)
};
inline constexpr int kMemoryCount = 10;

// Layout of the 34-byte information block that every family fills.
namespace info {
inline constexpr size_t kSize = 34;
inline constexpr size_t kFormat = 0;          // block format, 1
inline constexpr size_t kFirmwareMajor = 1;
inline constexpr size_t kFirmwareMinor = 2;
inline constexpr size_t kDeviceClass = 3;     // 1 keyboard, 2 mouse, 3 mouse pad, 7 headset
inline constexpr size_t kProfileCount = 4;
inline constexpr size_t kKeySlots = 5;        // L: key slots (3 bytes each in the key table)
inline constexpr size_t kMacroUnits = 6;      // macro memory in 128-byte units
inline constexpr size_t kLedCount = 7;
inline constexpr size_t kColourMaps = 8;      // number of 512-byte colour maps
inline constexpr size_t kSensorId = 9;        // 16-bit LE (mouse)
inline constexpr size_t kDpiStep = 11;        // (mouse)
inline constexpr size_t kLargestStage = 12;   // 16-bit LE (mouse)
inline constexpr size_t kSmallestDpi = 14;    // 16-bit LE (mouse)
}  // namespace info

class FirmwareModel {
 public:
  virtual ~FirmwareModel() = default;
  FirmwareModel(const FirmwareModel&) = delete;
  FirmwareModel& operator=(const FirmwareModel&) = delete;

  Family GetFamily() const { return m_family; }

  // One command packet in, its answer out (report id 4, code, length and address echoed,
  // status, payload, checksum over bytes 3..63). Never touches memory outside a region.
  // When the firmware refuses or ignores a well-formed command for a reason the status
  // byte alone does not tell (a write outside begin/end, a light frame the keyboard is
  // not streaming), `note` receives that reason for the wire log; else it is left empty.
  Packet HandleCommand(const Packet& request, std::string* note = nullptr);

  // Output reports with another report id than the command one (the headset's LEDs).
  virtual void HandleOtherOutputReport(const uint8_t* data, size_t len) {}

  // The peripheral itself announces a change (profile switched with a button on the
  // device): the memory follows so that a later read agrees with the notification.
  virtual void ApplyNotification(uint16_t value) {}

  // Copies of the memories, for tests and tools.
  std::vector<uint8_t> Read(Memory m) const;
  size_t Size(Memory m) const;
  // Overwrites part of a memory (tests preset e.g. the power status). False when out of range.
  bool Poke(Memory m, size_t offset, const std::vector<uint8_t>& bytes);

  uint8_t ActiveProfile() const;
  uint32_t LightFrameCount() const;
  uint32_t CommandCount(uint8_t code) const;  // accepted packets per command code
  bool InTransaction() const;                 // between begin (0x01) and end (0x02)

 protected:
  FirmwareModel(Family family, uint8_t profileCount);

  struct Route {
    Memory memory;
    bool write;
    bool needsTransaction;  // refused outside begin (0x01) / end (0x02)
  };
  // Called by the family constructors (no lock needed: the object is not shared yet).
  void SetMemorySize(Memory m, size_t size) { m_memory[Index(m)].assign(size, 0); }
  std::vector<uint8_t>& Mem(Memory m) { return m_memory[Index(m)]; }
  const std::vector<uint8_t>& Mem(Memory m) const { return m_memory[Index(m)]; }
  // Memory writes of the configuration (0x06, 0x09, 0x0B, 0x15, 0x17) need an open
  // transaction; reads and light frames do not.
  void RouteCommand(uint8_t code, Memory m, bool write) {
    m_routes[code] = Route{m, write, write && code != kCmdLightFrame};
  }
  // A light frame (0x12) that the firmware would drop; the empty string accepts it, anything
  // else is the reason it is ignored. Called with m_mutex held.
  virtual std::string LightFrameRefusal() const { return {}; }
  void AcceptControl(uint8_t code) { m_controls[code] = true; }
  void AcceptLinkProbe() { m_linkProbe = true; }
  uint8_t ProfileCount() const { return m_profileCount; }

  // Guards every memory; families take it in their overrides.
  mutable std::mutex m_mutex;

 private:
  static size_t Index(Memory m) { return static_cast<size_t>(m); }
  uint8_t Execute(const Packet& request, Packet& answer, std::string* note);

  Family m_family;
  uint8_t m_profileCount;
  std::vector<uint8_t> m_memory[kMemoryCount];
  std::map<uint8_t, Route> m_routes;
  std::map<uint8_t, bool> m_controls;  // codes without memory: 0x01, 0x02, 0x1C
  bool m_linkProbe = false;
  bool m_inTransaction = false;
  uint32_t m_lightFrames = 0;
  std::map<uint8_t, uint32_t> m_counts;
};

const char* MemoryName(Memory m);

}  // namespace lumvey::sim
