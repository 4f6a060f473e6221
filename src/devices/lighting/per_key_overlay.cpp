/*
 * Runs the per-key list over the frames the light mode draws. Load stores the entries with fresh
 * per-key state, keeping m_list and m_keys the same length so that entry i drives frame position
 * i. Advance replays the elapsed loop passes, each at its own millisecond, and each pass changes
 * only the state: phase, wheel index, blink timer and pass counter. Paint only reads that state,
 * so the order is Load once, then Advance before each Paint.
 */
#include "devices/lighting/per_key_overlay.h"

#include <algorithm>

#include "devices/lighting/light_tables.h"

namespace lumvey::lighting {
namespace {

constexpr uint8_t kLastWheelIndex = kWheelSize - 1;
constexpr uint8_t kBlinkWheelStep = 14;

// The index wraps to 0 instead of taking a remainder. For example, from 180 with a step of 14 the
// sum is 194, which passes 191, so the next index is 0 and not 2.
uint8_t NextWheelIndex(uint8_t index, uint8_t step) {
  const unsigned next = unsigned{index} + step;
  return next > kLastWheelIndex ? 0 : static_cast<uint8_t>(next);
}

}  // namespace

void PerKeyOverlay::Load(std::vector<LightListRecord> list) {
  // Capping at kFrameSize keeps every index inside the frame. Reassigning m_keys restarts all
  // phases, wheel indices and timers.
  if (list.size() > kFrameSize) list.resize(kFrameSize);
  m_list = std::move(list);
  m_keys.assign(m_list.size(), KeyState{});
}

void PerKeyOverlay::Advance(uint32_t passes, uint64_t nowMs) {
  if (m_list.empty()) return;
  for (uint32_t p = 0; p < passes; ++p) {
    // Pass p runs behind milliseconds before nowMs. With 3 passes at nowMs 100 the passes run at
    // 98, 99 and 100, and times below 0 clamp to 0.
    const uint64_t behind = passes - 1 - p;
    Pass(nowMs >= behind ? nowMs - behind : 0);
  }
}

void PerKeyOverlay::Pass(uint64_t nowMs) {
  for (size_t i = 0; i < m_list.size(); ++i) {
    const LightListRecord& entry = m_list[i];
    KeyState& key = m_keys[i];
    switch (entry.LEDREGMode) {
      case kOverlayBreathing: {
        if (!entry.Valid) break;
        // The phase climbs by the bounded speed plus 4 each pass. Once it would pass 127 it
        // restarts at 0, which ends one breath.
        const unsigned next = unsigned{key.phase} + BoundLevel(entry.LEDSpeed) + 4;
        if (next > 127) {
          key.phase = 0;
          // The breathing key's colour walks the wheel once and stays on its last entry.
          if (key.wheelIndex < kLastWheelIndex) ++key.wheelIndex;
        } else {
          key.phase = static_cast<uint8_t>(next);
        }
        break;
      }
      case kOverlayBlink:
        if (!key.timerStarted) {  // a fresh list shows its blinking keys at once
          key.timerStarted = true;
          key.blinkOn = true;
          key.lastToggleMs = nowMs;
        } else if (nowMs < key.lastToggleMs) {
          key.lastToggleMs = nowMs;
        } else if (nowMs - key.lastToggleMs >= BlinkIntervalMs(entry.LEDSpeed)) {
          key.blinkOn = !key.blinkOn;
          key.lastToggleMs = nowMs;
          key.wheelIndex = NextWheelIndex(key.wheelIndex, kBlinkWheelStep);
        }
        break;
      case kOverlayColourCycle:
        if (!entry.Valid) break;
        // passCount counts passes, and the wheel moves one entry each time it reaches SlowPasses
        // for the entry's speed.
        if (++key.passCount >= SlowPasses(entry.LEDSpeed)) {
          key.passCount = 0;
          key.wheelIndex = NextWheelIndex(key.wheelIndex, 1);
        }
        break;
      default:
        break;
    }
  }
}

void PerKeyOverlay::Paint(Frame& frame) const {
  for (size_t i = 0; i < m_list.size(); ++i) {
    const LightListRecord& entry = m_list[i];
    const KeyState& key = m_keys[i];
    const uint8_t brightness = BrightnessOf(entry.LEDBrightness);
    const Rgb own{entry.red, entry.green, entry.blue};
    const Rgb colour = entry.LEDMultiColor ? Wheel(key.wheelIndex) : own;
    switch (entry.LEDREGMode) {
      case kOverlayBreathing:
        if (entry.Valid)
          frame[i] = WithAlpha(colour, static_cast<uint8_t>(kBreathingCurve[key.phase & 127] * brightness / 256));
        break;
      case kOverlayStatic:
        // Static keys always use the entry's own colour; LEDMultiColor has no effect on them.
        frame[i] = WithAlpha(own, brightness);
        break;
      case kOverlayBlink:
        // During the blink's off phase a zero Rgba overwrites the mode's pixel. In contrast,
        // breathing and colour-cycle entries without Valid leave the pixel to the mode.
        frame[i] = key.blinkOn ? WithAlpha(colour, brightness) : Rgba{};
        break;
      case kOverlayColourCycle:
        if (entry.Valid) frame[i] = WithAlpha(Wheel(key.wheelIndex), brightness);
        break;
      case kOverlayOff:
        frame[i] = Rgba{};
        break;
      default:  // an unknown type leaves the key to the light mode
        break;
    }
  }
}

}  // namespace lumvey::lighting
