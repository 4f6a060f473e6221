#pragma once
// The profile's per-key effect list ("LightList"): one entry per key position (or LED) that,
// after every pass of the lighting loop, overwrites its key whatever the light mode drew.
// The owner guards an instance with its per-key list lock; the class itself is single-threaded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/lighting/light_frame.h"
#include "profiles/profile_records.h"
#include "devices/profile_names.h"

namespace lumvey::lighting {

// Entry types of the list.
inline constexpr uint8_t kOverlayBreathing = 0;  // entries with settings only; wheel stops at 191
inline constexpr uint8_t kOverlayStatic = 1;
inline constexpr uint8_t kOverlayBlink = 2;
inline constexpr uint8_t kOverlayColourCycle = 3;  // entries with settings only
inline constexpr uint8_t kOverlayOff = 4;

class PerKeyOverlay {
 public:
  // Replaces the list (entries beyond the frame are dropped) and restarts every phase, wheel
  // index and timer; blinking keys turn on at the next pass.
  void Load(std::vector<LightListRecord> list);
  size_t Size() const { return m_list.size(); }

  // Runs `passes` passes of the lighting loop, one millisecond apart, the last at nowMs.
  void Advance(uint32_t passes, uint64_t nowMs);
  // Overwrites the frame entry of every key the list drives.
  void Paint(Frame& frame) const;

 private:
  struct KeyState {
    uint8_t phase = 0;
    uint8_t wheelIndex = 0;
    bool blinkOn = false;
    bool timerStarted = false;
    uint64_t lastToggleMs = 0;
    uint32_t passCount = 0;
  };
  void Pass(uint64_t nowMs);

  std::vector<LightListRecord> m_list;
  std::vector<KeyState> m_keys;
};

}  // namespace lumvey::lighting
