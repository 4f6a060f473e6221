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

// The click flash's states per LED.
inline constexpr uint8_t kFlashIdle = 0;
inline constexpr uint8_t kFlashRising = 1;
inline constexpr uint8_t kFlashFalling = 2;
inline constexpr uint8_t kFlashStep = 15;  // intensity gained or lost per frame

// The wave's phase offset from one LED group to the next, and the flow's wheel offset.
inline constexpr uint32_t kMouseWaveGroupOffset = 7;
inline constexpr uint32_t kMouseFlowGroupOffset = 12;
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

  // ---- for the generators (and tests) ----
  // The phase and colour index of the base effects, the wave and the flow.
  BaseEffectState& Base() { return m_base; }
  // The flow's intensities, one per LED group (levels[g]), and its ring.
  FadeLevels& Flow() { return m_flow; }
  // The click flash: per LED its state (kFlashIdle, kFlashRising, kFlashFalling) and intensity;
  // its wheel index is ColourIndex(led).
  uint8_t& FlashState(size_t led) { return m_flashState[led < kFrameSize ? led : 0]; }
  uint8_t& FlashLevel(size_t led) { return m_flashLevel[led < kFrameSize ? led : 0]; }

 private:
  BaseEffectState m_base;
  FadeLevels m_flow;
  std::array<uint8_t, kFrameSize> m_flashState{};
  std::array<uint8_t, kFrameSize> m_flashLevel{};
  std::mt19937 m_random;
};

// The generators of modes 0, 5 and 6 (for MouseEffects only).
//
// Wave: the keyboard's column wave over the seven groups; group g is at phase + 7g.
void RenderMouseWave(ModeTableEffects& effects, uint64_t nowMs);
// Flow: a pulse runs through the groups, front to back with Fx set, back to front without,
// and fades behind itself. The ring holds the pulse: each frame the group intensities decay,
// the ring's first seven bytes light their groups at full intensity, and the ring turns one
// place in the direction of Fx. A group takes its colour when the pulse lights it and keeps it
// while it fades: the wheel at phase + 12g with MultiColor (the phase steps by one each frame
// over the wheel, in the direction of Fx), else the user colour. Alpha = brightness × the
// group's intensity / 256.
void RenderMouseFlow(ModeTableEffects& effects, uint64_t nowMs);
// Click flash: a rising LED gains 15 a frame up to 255 and then falls, 15 a frame down to 0;
// its colour is its wheel index (MultiColor) or the user colour, alpha = brightness × intensity
// / 256.
void RenderClickFlash(ModeTableEffects& effects, uint64_t nowMs);

// The mouse's engine: the engine over the mouse's ten modes.
class MouseLightingEngine final : public LightingEngine {
 public:
  explicit MouseLightingEngine(const IClock& clock, size_t ledCount = kMouseLedCount,
                               uint32_t seed = std::random_device{}())
      : LightingEngine(clock, std::make_unique<MouseEffects>(ledCount, seed)) {}
};

}  // namespace lumvey::lighting
