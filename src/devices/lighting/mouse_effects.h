#pragma once
// The mouse's light effects: ten modes over its LEDs (fifteen on the current models), seven
// LED groups that light together in the wave and the flow (the two sides of the body pair up
// from front to back; the wheel and the logo make the last group), and the click flash that
// the mouse's click notice starts. Any mode without a row plays the effect sequence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "devices/lighting/base_effects.h"
#include "devices/lighting/family_effects.h"
#include "devices/lighting/lighting_engine.h"

namespace lumvey::lighting {

// The mouse's modes (the light record's SelectItem).
enum MouseMode : int {
  kMouseWave = 0,
  kMouseSpectrum = 1,
  kMouseBreathing = 2,
  kMouseStatic = 3,
  kMouseBlink = 4,
  kMouseFlow = 5,
  kMouseClickFlash = 6,
  kMousePaletteBreathing = 7,
  kMousePaletteBlink = 8,
  kMouseOff = 9,
};

// The key event the device passes on for a click (its notice 0x403).
inline constexpr int kMouseClickEvent = 1;

inline constexpr size_t kMouseLedCount = 15;
inline constexpr size_t kMouseGroupCount = 7;
inline constexpr size_t kMouseGroupCapacity = 3;

struct MouseLedGroup {
  std::array<uint8_t, kMouseGroupCapacity> leds{};
  uint8_t size = 0;
};

// The groups, front to back.
inline constexpr std::array<MouseLedGroup, kMouseGroupCount> kMouseLedGroups = {{
    {{0, 13, 0}, 2},
    {{1, 12, 0}, 2},
    {{2, 11, 0}, 2},
    {{3, 10, 0}, 2},
    {{4, 9, 0}, 2},
    {{5, 8, 0}, 2},
    {{6, 14, 7}, 3},
}};

class MouseEffects : public ModeTableEffects {
 public:
  explicit MouseEffects(size_t ledCount = kMouseLedCount, uint32_t seed = std::random_device{}());

  void ResetEffectState() override;
  // A click (event 1) starts the flash on every LED in mode 6; any other mode ignores it.
  void OnKeyEvent(int position, int event) override;

  // ---- for the generators ----
  BaseEffectState& Base() { return m_base; }
  // Click flash: per LED 0 idle, 1 rising, 2 falling.
  uint8_t& FlashState(size_t led) { return m_flashState[led < kFrameSize ? led : 0]; }
  uint8_t& FlashLevel(size_t led) { return m_flashLevel[led < kFrameSize ? led : 0]; }
  uint32_t NextRandom() { return m_random(); }

 private:
  BaseEffectState m_base;
  std::array<uint8_t, kFrameSize> m_flashState{};
  std::array<uint8_t, kFrameSize> m_flashLevel{};
  std::mt19937 m_random;
};

// The generators of modes 0, 5 and 6.
void RenderMouseWave(ModeTableEffects& effects, uint64_t nowMs);
void RenderMouseFlow(ModeTableEffects& effects, uint64_t nowMs);
void RenderClickFlash(ModeTableEffects& effects, uint64_t nowMs);

// The mouse's engine: the engine over the mouse's ten modes.
class MouseLightingEngine final : public LightingEngine {
 public:
  explicit MouseLightingEngine(const IClock& clock, size_t ledCount = kMouseLedCount,
                               uint32_t seed = std::random_device{}())
      : LightingEngine(clock, std::make_unique<MouseEffects>(ledCount, seed)) {}
};

}  // namespace lumvey::lighting
